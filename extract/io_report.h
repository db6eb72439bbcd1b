// The extractor's ways of saying that something went wrong, and its memory blocks.
#pragma once
#include <string>

namespace extract {

// Ends any line in progress, writes the message, "Returning to DOS" and an empty line, and
// ends the program with exit code 0.
[[noreturn]] void FatalStop(const std::string& message);

// The result of the last file operation the extractor checks itself (open, seek, create,
// close): SetIoResult records it, ReportIoResult takes and clears it, writing one line for a
// failure and answering false.
void SetIoResult(int dosError);
bool ReportIoResult();
std::string IoResultText(int dosError);

// Blocks from DOS's free memory: 0 and the block, or DOS's error code and a null block.
int AllocateBlock(unsigned size, void** block);
void ReleaseBlock(void** block);  // a null block is left alone

}  // namespace extract
