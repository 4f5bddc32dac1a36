// The members' bytes on their way to standard output (-p), gathered across
// members into writes of up to pipedWriteSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t pipedWriteSize = 64 * 1024;
// Room for two writes: one read of the source brings the bytes of both.
constexpr std::size_t pipedBufferSize = 2 * pipedWriteSize;

// Starts a run's piped bytes: none held, no write failed.
void startPipedBytes();

// Makes room for count bytes (at most pipedWriteSize) after those held,
// writing the held ones first when they leave too little; false once a
// write to standard output failed.
bool makePipedRoom(std::size_t count);

// Where the next bytes go, after those held, and how many fit there.
unsigned char* pipedRoom();
std::size_t pipedRoomSize();

// How many bytes of source, from position on, a read has already put at
// pipedRoom(): a read for one member brings the bytes that follow it too.
std::size_t pipedBytesAhead(const void* source, std::int64_t position);

// Notes that pipedRoom() holds count bytes of source from position on.
void notePipedBytesRead(const void* source, std::int64_t position, std::size_t count);

// Takes count bytes put into pipedRoom(), after makePipedRoom(count).
// False once a write failed.
bool addPipedBytes(std::size_t count);

// Writes every byte held, in writes of up to pipedWriteSize bytes; false
// once a write failed, now or before.
bool sendPipedBytes();

// Counts as a failed write from then on: standard output may take no
// member's bytes.
void refusePipedBytes();

// True once a write of piped bytes failed or they were refused: the
// stream is one for the whole run, and bytes after the gap would pass for
// the missing ones.
bool pipedBytesFailed();
