/*
 * Hands the arguments to ArchiverMain with "LHA" and TranslateLha.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("LHA", lark::doscmds::TranslateLha, argc, argv);
}
