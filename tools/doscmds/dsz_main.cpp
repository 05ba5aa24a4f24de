/*
 * Passes the arguments after the program name to RunDsz.
 */
#include <string>
#include <vector>

#include "dsz_transfer.h"

int main(int argc, char** argv) {
  return lark::doscmds::RunDsz(std::vector<std::string>(argv + 1, argv + argc));
}
