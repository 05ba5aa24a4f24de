/*
 * Hands the arguments to ArchiverMain with "PKXARC" and TranslatePkxarc.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("PKXARC", lark::doscmds::TranslatePkxarc, argc, argv);
}
