// Methods 2 to 5, reduced with factor 1 to 4: follower sets turn bits into bytes, and the
// byte 90h introduces copies from the last 4,096 bytes written.
#pragma once

namespace extract {

bool AllocateReduceBuffers();  // false as soon as one block cannot be had
void DecodeReduced();          // the current member, to WriteOutputByte, up to its size
void ReleaseReduceBuffers();   // blocks never obtained or already released are skipped

// The bits of a follower index for a set of n followers.
int FollowerIndexWidth(int n);

}  // namespace extract
