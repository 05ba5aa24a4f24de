#include "fidonet/nodelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fidonet/nodelist_bytes.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using fidotest::Net;
using fidotest::Node;

class NodelistTest : public ::testing::Test {
 protected:
  void Write(const fidotest::NodelistFiles& f, const std::string& dir = "DOOR") {
    h.WriteFile(dir + "/LKSPNODE.DIX", f.index);
    h.WriteFile(dir + "/LKSPNODE.DAT", f.data);
  }
  bool FindById(int zone, int net, int node, NodeFound* found, const std::string& dir = "DOOR") {
    return FindNodeById(h.env(), "C:\\" + dir + "\\LKSPNODE.DIX", "C:\\" + dir + "\\LKSPNODE.DAT",
                        static_cast<int16_t>(zone), static_cast<int16_t>(net),
                        static_cast<int16_t>(node), found);
  }
  std::vector<NodeRecord> BySysop(const std::string& name, int64_t* resume,
                                  const std::string& dir = "DOOR") {
    return FindNodesBySysop(h.env(), "C:\\" + dir + "\\LKSPNODE.DAT", name, resume);
  }

  testing::DoorHarness h;
};

// Zone 1 with its own net 1 and net 234; zone 2 with its own net 2 and net 345.
fidotest::NodelistFiles TwoZones() {
  return fidotest::Build({
      {'Z', 1, {{"Zone Coord", 1, 1, 0, "1-555-0100"}, {"Node One", 1, 1, 5, "1-555-0105"}}},
      {'N', 234, {{"Host Two", 1, 234, 0, "1-555-2340"}, {"John Smith", 1, 234, 56, "1-555-2356"}}},
      {'Z', 2, {{"Zone Two", 2, 2, 0, "2-555-0200"}, {"Zone Two Node", 2, 2, 7, "2-555-0207"}}},
      {'N', 345, {{"Bob Host", 2, 345, 0, "2-555-3450"}, {"Bob Node", 2, 345, 6, "2-555-3456"}}},
  });
}

TEST_F(NodelistTest, FindByIdInEveryNetKind) {
  Write(TwoZones());
  struct Case {
    int zone, net, node;
    const char* sysop;  // nullptr: not found
    const char* phone;
  } cases[] = {
      {1, 234, 56, "John Smith", "1-555-2356"},
      {1, 234, 0, "Host Two", "1-555-2340"},
      {1, 1, 5, "Node One", "1-555-0105"},
      {2, 2, 7, "Zone Two Node", "2-555-0207"},  // the zone entry stands for its own net
      {2, 345, 6, "Bob Node", "2-555-3456"},
      {1, 345, 6, nullptr, nullptr},  // net 345 is in zone 2 only
      {2, 234, 56, nullptr, nullptr},
      {1, 234, 57, nullptr, nullptr},  // the next net ends the search
      {3, 3, 0, nullptr, nullptr},
      {0, 234, 56, nullptr, nullptr},  // out of range
      {1, 0, 0, nullptr, nullptr},
      {1, 234, -1, nullptr, nullptr},
      {1, 234, 7, nullptr, nullptr},  // 2:2/7 follows net 234 in the data
  };
  for (const Case& c : cases) {
    NodeFound found;
    const bool ok = FindById(c.zone, c.net, c.node, &found);
    EXPECT_EQ(ok, c.sysop != nullptr) << c.zone << ":" << c.net << "/" << c.node;
    if (ok && c.sysop) {
      EXPECT_EQ(found.sysop, c.sysop);
      EXPECT_EQ(found.phone, c.phone);
    }
  }
}

// Zone 3 ends with its net 7 and zone 7 (its own net 7) follows: the
// records of 7:7 are no part of 3:7.
TEST_F(NodelistTest, TheNextZoneEndsANetOfTheSameNumber) {
  Write(fidotest::Build({
      {'Z', 3, {{"Zone Three", 3, 3, 0, "3-555-0300"}}},
      {'N', 7, {{"Host Seven", 3, 7, 0, "3-555-0700"}}},
      {'Z', 7, {{"Zone Seven", 7, 7, 0, "7-555-0700"}, {"Seven Five", 7, 7, 5, "7-555-0705"}}},
  }));
  NodeFound found;
  EXPECT_FALSE(FindById(3, 7, 5, &found));
  ASSERT_TRUE(FindById(7, 7, 5, &found));
  EXPECT_EQ(found.sysop, "Seven Five");
  ASSERT_TRUE(FindById(3, 7, 0, &found));
  EXPECT_EQ(found.sysop, "Host Seven");
}

TEST_F(NodelistTest, AnIndexOfManyPiecesIsWalkedToTheEnd) {
  // 150 nets in zone 1, so the net looked for lies in the second 700-byte piece.
  std::vector<Net> nets = {{'Z', 1, {{"Zone", 1, 1, 0, "0"}}}};
  for (int net = 100; net < 250; ++net) {
    nets.push_back({'N',
                    net,
                    {{"Host " + std::to_string(net), 1, net, 0, "p"},
                     {"Node " + std::to_string(net), 1, net, 1, "p"}}});
  }
  Write(fidotest::Build(nets));
  NodeFound found;
  ASSERT_TRUE(FindById(1, 240, 1, &found));
  EXPECT_EQ(found.sysop, "Node 240");
  EXPECT_FALSE(FindById(1, 250, 0, &found));
}

TEST_F(NodelistTest, MissingOrDamagedFilesFindNothing) {
  const fidotest::NodelistFiles good = TwoZones();
  struct Case {
    const char* what;
    std::string index, data;
    bool data_good = false;  // the sysop search still finds John Smith
    bool write_index = true, write_data = true;
  } cases[] = {
      {"no files", "", "", false, false, false},
      {"no data", good.index, "", false, true, false},
      {"empty index", "", good.data, true},
      {"index cut inside an entry", good.index.substr(0, 12), good.data, true},
      {"position past the data", fidotest::IndexBytes({{'Z', 1, 1}, {'N', 234, 100000}}), good.data,
       true},
      {"position 0", fidotest::IndexBytes({{'Z', 1, 1}, {'N', 234, 0}}), good.data, true},
      {"negative position", fidotest::IndexBytes({{'Z', 1, 1}, {'N', 234, -45}}), good.data, true},
      {"data cut inside a record", good.index, good.data.substr(0, 100)},
      {"garbage", std::string(77, '\xFF'), std::string(900, '\xFF')},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string dir = "CASE" + std::to_string(++n);
    h.WriteFile(dir + "/KEEP", "");
    if (c.write_index) h.WriteFile(dir + "/LKSPNODE.DIX", c.index);
    if (c.write_data) h.WriteFile(dir + "/LKSPNODE.DAT", c.data);
    NodeFound found;
    EXPECT_FALSE(FindById(1, 234, 56, &found, dir)) << c.what;
    int64_t resume = 0;
    EXPECT_EQ(BySysop("John Smith", &resume, dir).size(), c.data_good ? 1u : 0u) << c.what;
    EXPECT_EQ(resume, 0) << c.what;
  }
}

// 45 sysops named "Smith" among 300 others, so batches run across pieces.
fidotest::NodelistFiles ManySmiths() {
  std::vector<Node> nodes;
  int smiths = 0;
  for (int i = 1; i <= 345; ++i) {
    const bool smith = i % 7 == 3 && smiths < 45;
    if (smith) ++smiths;
    nodes.push_back({(smith ? "Ann Smith " : "Other Sysop ") + std::to_string(i), 1, 234, i,
                     'p' + std::to_string(i)});
  }
  return fidotest::Build({{'Z', 1, {}}, {'N', 234, nodes}});
}

TEST_F(NodelistTest, SysopSearchGivesBatchesOfTwentyThatContinue) {
  Write(ManySmiths());
  int64_t resume = 0;
  std::vector<int> nodes;
  for (int batch = 0; batch < 5 && (batch == 0 || resume != 0); ++batch) {
    for (const NodeRecord& r : BySysop("smith", &resume)) nodes.push_back(r.Node());
  }
  ASSERT_EQ(nodes.size(), 45u);
  // Every batch continues right after the last record listed: the nodes of
  // the matches, in order, with none repeated and none left out.
  for (int k = 0; k < 45; ++k) EXPECT_EQ(nodes[k], 3 + 7 * k) << k;

  resume = 0;
  EXPECT_EQ(BySysop("SMITH", &resume).size(), 20u);
  EXPECT_EQ(resume, 1 + 45 * (3 + 7 * 19));  // the record after node 136
  EXPECT_EQ(BySysop("SMITH", &resume).size(), 20u);
  EXPECT_GT(resume, 0);
  EXPECT_EQ(BySysop("SMITH", &resume).size(), 5u);
  EXPECT_EQ(resume, 0);
}

TEST_F(NodelistTest, SysopSearchEdges) {
  // Exactly 20 matches, the last on the last record: no further batch.
  std::vector<Node> nodes;
  for (int i = 1; i <= 20; ++i) nodes.push_back({"Kim Lee " + std::to_string(i), 1, 5, i, "p"});
  Write(fidotest::Build({{'Z', 1, nodes}}));
  int64_t resume = 0;
  EXPECT_EQ(BySysop("kim", &resume).size(), 20u);
  EXPECT_EQ(resume, 0);
  // The name is matched anywhere in the sysop name, case ignored; not in the phone.
  EXPECT_EQ(BySysop("LEE 1", &resume).size(), 11u);  // 1 and 10..19
  EXPECT_TRUE(BySysop("p", &resume).empty());
  EXPECT_TRUE(BySysop("", &resume).empty());
  EXPECT_EQ(resume, 0);
}

}  // namespace
}  // namespace lark
