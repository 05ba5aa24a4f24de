/*
 * Drives FossilDriver over a fake line and checks both sides: what the driver answers, and what
 * reached the line. Output leaves in blocks of at most 256 bytes and stops when carrier is lost.
 * Input is read either by single characters or as a block of fixed size filled up with zeros.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/dos_error.h"
#include "platform/serial_line.h"
#include "support/fake_transport.h"

namespace lark {
namespace {

class FossilDriverTest : public ::testing::Test {
 protected:
  FossilDriverTest() {
    auto transport = std::make_unique<FakeTransport>();
    // The line must be fetched before the transport is moved into the driver; the shared pointer
    // then lets a test feed input and inspect output.
    line_ = transport->line();
    driver_ = std::make_unique<FossilDriver>(std::move(transport));
  }
  std::shared_ptr<FakeLine> line_;
  std::unique_ptr<FossilDriver> driver_;
};

TEST_F(FossilDriverTest, InitialiseAnswersSignatureAndRaisesDtr) {
  EXPECT_EQ(driver_->Initialise(), 0x1954);
  EXPECT_TRUE(driver_->IsFossil());
  EXPECT_EQ(line_->dtr_changes, std::vector<bool>{true});
}

// The top three bits choose the speed, the next two the parity, then one bit the stop bits and the
// last two the data bits. 0x1E is 000 11 1 10: 19200, even, 2 stop bits, 7 data bits.
TEST_F(FossilDriverTest, ParameterByteTable) {
  struct Case {
    uint8_t byte;
    int32_t baud;
    char parity;
    int data_bits, stop_bits;
  } cases[] = {
      {0x43, 300, 'N', 8, 1},   {0x63, 600, 'N', 8, 1},   {0x83, 1200, 'N', 8, 1},
      {0xA3, 2400, 'N', 8, 1},  {0xC3, 4800, 'N', 8, 1},  {0xE3, 9600, 'N', 8, 1},
      {0x03, 19200, 'N', 8, 1}, {0x23, 38400, 'N', 8, 1}, {0xA0, 2400, 'N', 5, 1},
      {0xA1, 2400, 'N', 6, 1},  {0xA2, 2400, 'N', 7, 1},  {0xA7, 2400, 'N', 8, 2},
      {0xAB, 2400, 'O', 8, 1},  {0xBB, 2400, 'E', 8, 1},  {0x1E, 19200, 'E', 7, 2},
      {0x2D, 38400, 'O', 6, 2},
  };
  for (const Case& c : cases) {
    // The fake line collects the settings it is given, so the list is emptied to leave just this
    // row's entry.
    line_->configured.clear();
    ASSERT_EQ(driver_->SetParameters(c.byte), kOk);
    ASSERT_EQ(line_->configured.size(), 1u);
    const LineSettings& s = line_->configured[0];
    EXPECT_EQ(s.baud, c.baud) << std::hex << int(c.byte);
    EXPECT_EQ(s.parity, c.parity) << std::hex << int(c.byte);
    EXPECT_EQ(s.data_bits, c.data_bits) << std::hex << int(c.byte);
    EXPECT_EQ(s.stop_bits, c.stop_bits) << std::hex << int(c.byte);
  }
  line_->configure_result = kDeviceUnavailable;
  EXPECT_EQ(driver_->SetParameters(0xA3), kDeviceUnavailable);
}

TEST_F(FossilDriverTest, WritesInBlocksOfAtMost256) {
  std::string text;
  // 256 is no multiple of 26, so blocks start at different letters and a swapped or repeated block
  // would show.
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>('a' + i % 26));
  driver_->Write(text);
  EXPECT_EQ(line_->output, text);
  EXPECT_EQ(line_->write_sizes, (std::vector<size_t>{256, 256, 88}));
}

TEST_F(FossilDriverTest, WriteStopsWhenCarrierGoes) {
  // The first block takes 256 of the 300 bytes and the second gets 44 through; write_sizes records
  // the size offered, not the size sent.
  line_->drop_carrier_after = 300;
  driver_->Write(std::string(1000, 'x'));
  EXPECT_EQ(line_->output.size(), 300u);
  // The second block was cut short; no third was tried.
  EXPECT_EQ(line_->write_sizes, (std::vector<size_t>{256, 256}));
  driver_->Write("more");
  EXPECT_EQ(line_->output.size(), 300u);
}

TEST_F(FossilDriverTest, KeepsEveryByte) {
  line_->Feed("abc");
  ASSERT_TRUE(driver_->CharWaiting());
  EXPECT_EQ(driver_->ReadChar(), 'a');
  EXPECT_TRUE(driver_->CharWaiting());
  EXPECT_EQ(driver_->ReadChar(), 'b');
  EXPECT_EQ(driver_->ReadChar(), 'c');
  EXPECT_FALSE(driver_->CharWaiting());
}

TEST_F(FossilDriverTest, ReadAllIsOne256ByteBlockPaddedWithZeros) {
  line_->Feed("RIPSCRIP");
  std::string block = driver_->ReadAll();
  ASSERT_EQ(block.size(), 256u);
  EXPECT_EQ(block.substr(0, 8), "RIPSCRIP");
  EXPECT_EQ(block.substr(8), std::string(248, '\0'));

  // More than a block: the rest waits for the next read.
  std::string many(300, 'm');
  // The z marks the last byte: after a block of 256, 43 m's and the z remain, and the padding
  // starts at index 44.
  many[299] = 'z';
  line_->Feed(many);
  block = driver_->ReadAll();
  EXPECT_EQ(block, std::string(256, 'm'));
  block = driver_->ReadAll();
  EXPECT_EQ(block.substr(0, 44), std::string(43, 'm') + "z");
  EXPECT_EQ(block[44], '\0');

  // With no input the answer is still a full block of zeros, not an empty string.
  EXPECT_EQ(driver_->ReadAll(), std::string(256, '\0'));
}

TEST_F(FossilDriverTest, PurgeDtrCarrierClose) {
  line_->Feed("junk");
  ASSERT_TRUE(driver_->CharWaiting());
  driver_->PurgeInput();
  EXPECT_FALSE(driver_->CharWaiting());
  EXPECT_TRUE(driver_->CarrierPresent());
  driver_->SetDtr(false);
  EXPECT_FALSE(driver_->CarrierPresent());
  // Only the drop is recorded, because this test never calls Initialise, which raises DTR.
  EXPECT_EQ(line_->dtr_changes, std::vector<bool>{false});
  driver_->Close();
  EXPECT_TRUE(line_->closed);
}

}  // namespace
}  // namespace lark
