/*
 * Drives the serial line that OpenOwnDriver builds over a fake transport, from parsing the
 * parameter text to closing. Open hands the transport over and keeps its shared FakeLine, through
 * which a test feeds input and inspects settings, output and DTR changes while the driver works
 * the other end. Opens are checked for their result code, for the driver pointer and for what
 * reached the line; the later tests cover reading, purging, writing and loss of carrier.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/dos_error.h"
#include "platform/serial_line.h"
#include "support/fake_transport.h"

namespace lark {
namespace {

struct Opened {
  int result;
  std::shared_ptr<FakeLine> line;
  std::unique_ptr<SerialLine> driver;
};

Opened Open(std::string_view parameters) {
  auto transport = std::make_unique<FakeTransport>();
  // The line is fetched before the transport is moved away, since the moved-from pointer can no
  // longer be used to reach it.
  Opened opened{0, transport->line(), nullptr};
  opened.result = OpenOwnDriver(std::move(transport), parameters, &opened.driver);
  return opened;
}

TEST(OwnDriverTest, ParameterTextConfiguresTheLine) {
  // Fields left out or empty keep their defaults: "COM1:,,7" sets only the data bits and leaves
  // 2400, N, 1 stop bit, XON/XOFF and a 1024-byte buffer. Letter case does not matter, and parity
  // is reported in upper case. A tb field is accepted without changing the receive buffer.
  struct Case {
    const char* text;
    int32_t baud;
    char parity;
    int data_bits, stop_bits;
    FlowControl flow;
    size_t buffer;
  } cases[] = {
      {"COM1:2400,N,8,1,rb1024,XON", 2400, 'N', 8, 1, FlowControl::kXonXoff, 1024},
      {"COM2:19200,E,7,2,rb2048,RTS", 19200, 'E', 7, 2, FlowControl::kRtsCts, 2048},
      {"com3:300,o,5,1,RB512,non", 300, 'O', 5, 1, FlowControl::kNone, 512},
      {"COM1:38400,N,8,1,rb1024,tb512,XON", 38400, 'N', 8, 1, FlowControl::kXonXoff, 1024},
      {"COM4:9600", 9600, 'N', 8, 1, FlowControl::kXonXoff, 1024},
      {"COM1:,,7", 2400, 'N', 7, 1, FlowControl::kXonXoff, 1024},
      {"COM1", 2400, 'N', 8, 1, FlowControl::kXonXoff, 1024},
  };
  for (const Case& c : cases) {
    Opened o = Open(c.text);
    ASSERT_EQ(o.result, kOk) << c.text;
    ASSERT_NE(o.driver, nullptr);
    // Exactly one configure call is wanted, and the check must stop the test before configured[0]
    // is read.
    ASSERT_EQ(o.line->configured.size(), 1u) << c.text;
    const LineSettings& s = o.line->configured[0];
    EXPECT_EQ(s.baud, c.baud) << c.text;
    EXPECT_EQ(s.parity, c.parity) << c.text;
    EXPECT_EQ(s.data_bits, c.data_bits) << c.text;
    EXPECT_EQ(s.stop_bits, c.stop_bits) << c.text;
    EXPECT_EQ(s.flow, c.flow) << c.text;
    EXPECT_EQ(s.receive_buffer, c.buffer) << c.text;
    EXPECT_FALSE(o.driver->IsFossil());
  }
}

TEST(OwnDriverTest, BadParameterTextIsRefused) {
  struct Case {
    const char* text;
    // A wrong port name gives kBadFileName, while a wrong field after a good port name gives
    // kBadFileMode.
    int error;
  } cases[] = {
      {"", kBadFileName},
      {"LPT1:2400,N,8,1", kBadFileName},
      {"COM:2400", kBadFileName},
      {"COMX:2400", kBadFileName},
      {"COM1:fast,N,8,1", kBadFileMode},
      {"COM1:0,N,8,1", kBadFileMode},
      {"COM1:2400,X,8,1", kBadFileMode},
      {"COM1:2400,N,9,1", kBadFileMode},
      {"COM1:2400,N,8,3", kBadFileMode},
      {"COM1:2400,N,8,1,rb", kBadFileMode},
      {"COM1:2400,N,8,1,rb1024,XYZ", kBadFileMode},
  };
  for (const Case& c : cases) {
    Opened o = Open(c.text);
    EXPECT_EQ(o.result, c.error) << c.text;
    EXPECT_EQ(o.driver, nullptr) << c.text;
    // The text is refused before any settings reach the line.
    EXPECT_TRUE(o.line->configured.empty()) << c.text;
  }
}

TEST(OwnDriverTest, TransportRefusingSettingsFailsTheOpen) {
  auto transport = std::make_unique<FakeTransport>();
  transport->line()->configure_result = kDeviceUnavailable;
  std::unique_ptr<SerialLine> driver;
  EXPECT_EQ(OpenOwnDriver(std::move(transport), "COM1:2400,N,8,1", &driver), kDeviceUnavailable);
  EXPECT_EQ(driver, nullptr);
  EXPECT_EQ(OpenOwnDriver(nullptr, "COM1:2400,N,8,1", &driver), kDeviceUnavailable);
}

TEST(OwnDriverTest, KeepsEveryByteThatArrived) {
  Opened o = Open("COM1:2400,N,8,1,rb1024,XON");
  EXPECT_FALSE(o.driver->CharWaiting());
  o.line->Feed("abc");  // three quick keys
  ASSERT_TRUE(o.driver->CharWaiting());
  EXPECT_EQ(o.driver->ReadChar(), 'a');
  // The other two are still there: discarding them is the reader's choice.
  EXPECT_TRUE(o.driver->CharWaiting());
  EXPECT_EQ(o.driver->ReadChar(), 'b');
  EXPECT_EQ(o.driver->ReadChar(), 'c');
  EXPECT_FALSE(o.driver->CharWaiting());
}

TEST(OwnDriverTest, ReadAllReturnsExactlyWhatWaits) {
  Opened o = Open("COM1:2400,N,8,1");
  o.line->Feed("RIPSCRIP015");
  o.line->FeedLater("later", 3);
  EXPECT_EQ(o.driver->ReadAll(), "RIPSCRIP015");
  // Two empty results come before the late bytes, so ReadAll returns at once instead of waiting
  // for more.
  EXPECT_EQ(o.driver->ReadAll(), "");
  EXPECT_EQ(o.driver->ReadAll(), "");
  EXPECT_EQ(o.driver->ReadAll(), "later");
}

TEST(OwnDriverTest, PurgeDropsBufferedAndArrivedInput) {
  Opened o = Open("COM1:2400,N,8,1");
  o.line->Feed("xy");
  ASSERT_TRUE(o.driver->CharWaiting());
  // Arrives after the driver has looked at the line, so the purge has to drop input from both
  // sides of that look.
  o.line->Feed("z");
  o.driver->PurgeInput();
  EXPECT_FALSE(o.driver->CharWaiting());
  o.line->Feed("q");
  EXPECT_EQ(o.driver->ReadChar(), 'q');
}

TEST(OwnDriverTest, WriteCarrierDtrAndClose) {
  Opened o = Open("COM1:2400,N,8,1");
  o.driver->Write("Hello\r\n");
  EXPECT_EQ(o.line->output, "Hello\r\n");
  EXPECT_TRUE(o.driver->CarrierPresent());
  o.driver->SetDtr(false);
  // Raising DTR again does not bring the carrier back, and what is written without carrier never
  // reaches the output.
  o.driver->SetDtr(true);
  EXPECT_EQ(o.line->dtr_changes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(o.driver->CarrierPresent());  // the modem hung up
  o.driver->Write("lost");
  EXPECT_EQ(o.line->output, "Hello\r\n");
  o.driver->Close();
  EXPECT_TRUE(o.line->closed);
}

}  // namespace
}  // namespace lark
