// The members' bytes on their way to standard output (-p), gathered across
// members into writes of up to pipedWriteSize bytes.
#pragma once

#include <cstddef>

constexpr std::size_t pipedWriteSize = 64 * 1024;

// Starts a run's piped bytes: none held, no write failed.
void startPipedBytes();

// Makes room for count bytes (at most pipedWriteSize) after those held,
// writing the held ones first when they leave too little; false once a
// write to standard output failed.
bool makePipedRoom(std::size_t count);

// Where the next bytes go, after those held.
unsigned char* pipedRoom();

// Takes count bytes put into pipedRoom(), after makePipedRoom(count); a
// full buffer goes out at once. False once a write failed.
bool addPipedBytes(std::size_t count);

// Writes every byte held; false once a write failed, now or before.
bool sendPipedBytes();

// Counts as a failed write from then on: standard output may take no
// member's bytes.
void refusePipedBytes();

// True once a write of piped bytes failed or they were refused: the
// stream is one for the whole run, and bytes after the gap would pass for
// the missing ones.
bool pipedBytesFailed();
