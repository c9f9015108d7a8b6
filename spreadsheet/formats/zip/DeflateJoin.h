#pragma once
// Joining whole-buffer deflate streams into one. A one-call compressor
// (libdeflate) is several times faster than zlib's streaming deflate, but
// every buffer it compresses is a complete stream: its last block carries
// the final-block flag and ends on an arbitrary bit. gmDeflateMakeJoinable
// walks such a stream's blocks to find where the last one starts and ends,
// clears its final flag and ends the data with an empty stored block on a
// byte boundary (the marker zlib's sync flush writes). Another raw deflate
// stream appended to the result continues it: chunks compressed apart, on
// several threads, join into one entry of a ZIP archive.
//
// The walk decodes every Huffman symbol of the data without writing any
// output (a tenth of the cost of compressing it). It checks the block
// structure (headers, code tables, symbols, stored lengths, the end) but not
// the distances of matches against the history: it is meant for data a
// compressor has just produced, and answers false rather than guessing for
// anything that is not a complete deflate stream.

#include <QByteArray>

// Turns a complete raw deflate stream into one that another may follow;
// false, leaving it as it is, when it is not a complete deflate stream.
bool gmDeflateMakeJoinable(QByteArray& ARawDeflate);
