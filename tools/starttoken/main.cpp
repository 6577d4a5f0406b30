// starttoken [--date MM/DD/YY] [TEXT]: prints a start token for TEXT made now (or on DATE).
#include <cstdio>
#include <cstring>
#include <string>

#include "engines/common/start_token.h"

int main(int argc, char** argv) {
    std::tm when = apx::engines::localNow();
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--date") == 0 && i + 1 < argc) {
            int m = 0, d = 0, y = 0;
            // The day is checked only against 1 to 31, whatever the month, and the time of day
            // stays as localNow gave it.
            if (std::sscanf(argv[++i], "%d/%d/%d", &m, &d, &y) != 3 || m < 1 || m > 12 || d < 1 ||
                d > 31) {
                std::fprintf(stderr, "starttoken: the date must be MM/DD/YY\n");
                return 2;
            }
            when.tm_mon = m - 1;
            when.tm_mday = d;
            // Only the last two digits of the year count: 24 and 2024 both give tm_year 124, that
            // is 2024.
            when.tm_year = (y % 100) + 100;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: starttoken [--date MM/DD/YY] [TEXT]\n");
            return 0;
        } else {
            // The last plain argument is the TEXT; with none, it stays empty.
            text = argv[i];
        }
    }
    std::printf("%s\n", apx::engines::buildStartToken(text, when, apx::engines::tokenKey()).c_str());
    return 0;
}
