#pragma once

#include <string>
#include <vector>

// The pages of the conference selection screen: which conferences a page
// holds, and how it is laid out and shown.
namespace lark {

struct ConferencePageLayout {
  int rows = 10;
  int columns = 5;
  int size() const { return rows * columns; }
};

// Without descriptions 10 rows of 5 columns (4 from 10000 conferences on);
// with descriptions 15 rows of one column.
ConferencePageLayout PageLayoutFor(bool descriptions, int conference_count);

struct PageEntry {
  int number = 0;
  std::string display_name;  // 8 characters
  std::string description;
};

struct ConferencePage {
  std::vector<PageEntry> entries;
  bool full = false;
  int first() const { return entries.empty() ? 0 : entries.front().number; }
  int last() const { return entries.empty() ? 0 : entries.back().number; }
};

// Selects the conferences from `start` on and takes each into the page
// unless it is not available and the sysop hides such conferences; stops
// when the page is full or the conferences run out.  Shows the progress.
ConferencePage BuildConferencePage(int start, const ConferencePageLayout& layout);

// Clears the screen and shows the legend and the page, column by column,
// active conferences in brackets.
void ShowConferencePage(const ConferencePage& page, const ConferencePageLayout& layout,
                        bool descriptions);

// The line of a search's match: number, name in brackets when active, and
// description.  The conference is current.
void ShowFoundConference(int conference);

}  // namespace lark
