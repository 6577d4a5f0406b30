#pragma once
// Writer of the contouring tool's grid files: tagged chunks of 4-byte words, each chunk's
// payload buffered until it ends so that its length can precede it. Qt-free.
#include <cstdint>
#include <string>

struct ZrbgfFile;

// Units of lengths in CART and GRID.
inline constexpr int kZrbgfFeet = 0;
inline constexpr int kZrbgfMeters = 1;

// Opens `path` for writing (a link there is replaced, never written through) and writes the
// title; null when the file cannot be opened.
ZrbgfFile* ZrbgfCreate(const std::string& path);
// Ends every chunk still open, innermost first, writes "ENDF" and closes the file. False
// when any write or the close failed: the file is then incomplete. The writer is freed
// either way.
bool ZrbgfClose(ZrbgfFile* writer);

void ZrbgfBeginChunk(ZrbgfFile* writer, const char* tag);
void ZrbgfEndChunk(ZrbgfFile* writer);
// The next chunk begun becomes the first child of the open chunk.
void ZrbgfMarkNoChunk(ZrbgfFile* writer);
void ZrbgfPushLevel(ZrbgfFile* writer);
void ZrbgfEndItemList(ZrbgfFile* writer);

void ZrbgfWriteCART(ZrbgfFile* writer, float lon, float lat, float a, float b, int unit, float c);
void ZrbgfWriteSORC(ZrbgfFile* writer, const char* text);
void ZrbgfWritePROG(ZrbgfFile* writer, const char* model, const char* program, float version);
void ZrbgfWriteDATE(ZrbgfFile* writer, int day, int month, int year);
void ZrbgfWriteTIME(ZrbgfFile* writer, int hour, int minute, int second);
// "DATE" and "TIME" of one reading of the local clock.
void ZrbgfWriteNow(ZrbgfFile* writer);
void ZrbgfWriteDESS(ZrbgfFile* writer, const char* text);
void ZrbgfWriteMTRC(ZrbgfFile* writer, const char* metric, const char* unitText);
void ZrbgfWriteGRID(ZrbgfFile* writer, const char* name, int nx, int ny, float dx, float dy, int unit, float x0,
                    float y0, float rotation);
void ZrbgfWriteSUBG(ZrbgfFile* writer, const char* name, const char* parent, int i, int j, int nx, int ny);
void ZrbgfWriteValue(ZrbgfFile* writer, float value);
void ZrbgfBeginDAPY(ZrbgfFile* writer);
void ZrbgfWritePair(ZrbgfFile* writer, float x, float y);
void ZrbgfEndDAPY(ZrbgfFile* writer);
void ZrbgfBeginDPAL(ZrbgfFile* writer);
void ZrbgfWriteTriple(ZrbgfFile* writer, float x, float y, float value);
void ZrbgfEndDPAL(ZrbgfFile* writer);
