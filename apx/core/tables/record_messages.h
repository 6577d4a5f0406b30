#pragma once
// Message ids of the record checks every table family shares (string table).

