/*
 * Checks the six-digit year-month-day dates used to decide what is new: conversion from directory
 * dates, ordering across the century and reading a file's own date.
 */
#include "qwk/packet_dates.h"

#include <gtest/gtest.h>

#include "extras_test_support.h"

namespace lark::testing {
namespace {

TEST(PacketDates, DirectoryDateToYymmdd) {
  EXPECT_EQ(YymmddFromMmDdYy("12-20-26"), "261220");
  EXPECT_EQ(YymmddFromMmDdYy("01-02-99"), "990102");
}

TEST(PacketDates, Ordering) {
  // Years from 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so 800101 comes before
  // 791231. Equal dates are not before each other, and an empty or blank date sorts before a real
  // one.
  struct Case {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"261219", "261220", true}, {"261220", "261220", false}, {"261221", "261220", false},
      {"251231", "260101", true}, {"991231", "000101", true},  {"000101", "991231", false},
      {"800101", "791231", true}, {"", "261220", true},        {"261220", "", false},
      {"  -  -", "000101", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DateBefore(c.a, c.b), c.before) << c.a << " " << c.b;
}

using FileDateTest = ExtrasTest;

TEST_F(FileDateTest, DateOfTheDirectoryEntry) {
  h.WriteFile("BBS/NEWS.TXT", "x");
  Stamp("BBS/NEWS.TXT", 2026, 3, 4);
  EXPECT_EQ(FileDateText("C:\\BBS\\NEWS.TXT"), "260304");
  Stamp("BBS/NEWS.TXT", 1999, 12, 31);
  // The path is given in lower case and must still find the file.
  EXPECT_EQ(FileDateText("C:\\BBS\\news.txt"), "991231");
  EXPECT_EQ(FileDateText("C:\\BBS\\MISSING.TXT"), "");
  EXPECT_EQ(FileDateText(""), "");
}

}  // namespace
}  // namespace lark::testing
