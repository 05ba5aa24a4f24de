/*
 * Hands the arguments to ArchiverMain with "PKUNZIP" and TranslatePkunzip.
 */
#include "archiver_main.h"

int main(int argc, char** argv) {
  return lark::doscmds::ArchiverMain("PKUNZIP", lark::doscmds::TranslatePkunzip, argc, argv);
}
