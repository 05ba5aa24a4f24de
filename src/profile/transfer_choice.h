#pragma once

#include <string>
#include <string_view>

// The caller's choice dialogs for archives and transfer protocols: the
// configuration menu stores what they return in the caller's door user
// record, the download and upload flows ask for the protocol of the coming
// transfer.
namespace lark {

// Offers the entries of the archiver list (.ARL) by letter and returns the
// chosen type, upper-cased.  Without a list, with an empty list or for any
// answer that names no entry: the configuration's DefaultArchiver.
std::string ChooseArchiver();

struct ProtocolChoice {
  // False when there is no protocol file: nothing was asked and the caller's
  // stored letter stays as it is.
  bool Changed = false;
  char Letter = 'N';
  // The letter was offered by the protocol file ("N" included); false when
  // the file offered nothing (or could not be read) and "N" was forced.
  bool FromFile = false;
};

// Lists the protocols of the protocol file (.PRO) that this caller may use
// and reads the caller's letter; an answer that is not offered is "N" (ask
// on each transfer).
ProtocolChoice ChooseProtocol();

// The letters of the built-in protocol list: N)one and the three DSZ modems.
inline constexpr std::string_view kBuiltInProtocolLetters = "NXYZ";

// The protocol letter for the coming transfer: the protocol file's choice
// when it offers one, else the built-in list (N, X, Y, Z).  Asked again
// when a sysop key interrupted the answer.
char SelectTransferProtocol();

}  // namespace lark
