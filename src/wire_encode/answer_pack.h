// The packing side of version-3 answer files: the 3LC run-length coder and the byte-plane split that the
// server applies. The simulated broker packs its table and curve answers with it; the client only unpacks.
#pragma once

class CVZSmartBuffer;

// Appends the 3LC stream of length bytes (1 up to kUnpackMaxSize) to out; 1, or 0 (out unchanged) for a
// null or out-of-range input.
int VZPack3LC(const char* in, int length, CVZSmartBuffer& out);

// Appends the packed form of a plain answer file to out: its head bytes as they stand (the caller's head
// names version 3), the packed length, then the 3LC stream of the records' byte planes. The file holds
// the head (head size at offset 18), then record count x record size bytes of records; bytes behind the
// records are ignored; a file without records packs to the bare stream head. 1, or 0 (out unchanged) when
// the file is shorter than its head says or its records exceed kUnpackMaxSize.
int VZPackAnswerFile(const char* file, int length, CVZSmartBuffer& out);
