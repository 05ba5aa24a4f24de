/*
 * Hands the arguments to ArchiverMain with "PKARC" and TranslatePkarc.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("PKARC", lark::doscmds::TranslatePkarc, argc, argv);
}
