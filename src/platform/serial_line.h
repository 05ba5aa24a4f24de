#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/input_wait.h"

namespace lark {

class TelnetCodec;

enum class FlowControl { kXonXoff, kRtsCts, kNone };

struct LineSettings {
  int32_t baud = 2400;
  char parity = 'N';  // N, E or O
  int data_bits = 8;
  int stop_bits = 1;
  FlowControl flow = FlowControl::kXonXoff;
  size_t receive_buffer = 1024;
};

// The connection under a serial line: the door's standard input and output, an
// inherited socket, or a serial device.  It knows nothing of the drivers'
// rules; it moves bytes and reports the carrier.
class LineTransport {
 public:
  virtual ~LineTransport() = default;

  // Applies speed, parity, bits and flow control (devices only; others accept
  // and ignore them).  Returns a DOS error number.
  virtual DosStatus Configure(const LineSettings& settings) = 0;
  // Carrier: DCD on a device; on stdio and sockets, false once the peer has
  // closed, hung up or failed.
  virtual bool CarrierPresent() = 0;
  // Moves whatever has arrived into `out` without waiting.
  virtual void Poll(std::string* out) = 0;
  // Sends every byte unless the carrier drops; false when it did.
  virtual bool Write(std::string_view bytes) = 0;
  // Adds what a wait for the caller's input should end on to `wait`; the
  // next look at the line after it is made at once.  Nothing by default: the
  // input is then seen at the wait's end.
  virtual void WatchInput(InputWait& wait) { static_cast<void>(wait); }
  // Drops or raises DTR: a device hangs up, a socket is shut down, stdio
  // ignores it.
  virtual void SetDtr(bool on) = 0;
  virtual void Close() = 0;

  // The descriptors a child program is given as its standard input and output
  // (the line itself), or -1 when the line is a device the child opens by
  // name (see device_path).
  virtual int ChildInputFd() const = 0;
  virtual int ChildOutputFd() const = 0;
  virtual std::string DevicePath() const = 0;

  // Above 0: output that cannot be delivered for this long means the caller
  // is gone (a peer that stays connected but stops reading), and the carrier
  // is lost.  0 waits as long as the carrier lasts.
  virtual void SetWriteStallLimit(int64_t) {}
  // Takes the carrier away: something else that used the line (a child's
  // relay) found the caller gone.
  virtual void LoseCarrier() {}
  // Whether every key that arrives is kept, whichever driver reads it (a
  // telnet client sends whole lines and pastes in one burst).
  virtual bool KeepsEveryKey() const { return false; }
  // The telnet codec a child's bytes go through, or nullptr on a plain line.
  virtual TelnetCodec* Telnet() { return nullptr; }
};

// Whether `name` is a port name "COM<n>" (either case, no blanks).
bool IsComPortName(std::string_view name);

// Opens the transport for a port name such as "COM1" (host setting
// LARKSPUR_COM<n>: "stdio", "socket:<fd>", "telnet", "telnet:<fd>" or a
// device path).  Returns a DOS
// error number; 68 when the device cannot be opened.
using LineOpener =
    std::function<int(std::string_view com_port, std::unique_ptr<LineTransport>* transport)>;

// What the door calls to talk on the line.  Two drivers implement it: the
// door's own driver and the FOSSIL-style driver.
class SerialLine {
 public:
  virtual ~SerialLine() = default;

  virtual void Write(std::string_view bytes) = 0;
  virtual bool CarrierPresent() = 0;
  virtual bool CharWaiting() = 0;
  // One received byte; only called when CharWaiting.
  virtual char ReadChar() = 0;
  // All waiting bytes (FOSSIL-style: one block read of up to 256 bytes, the
  // whole 256-byte buffer with zero bytes after what was read).
  virtual std::string ReadAll() = 0;
  virtual void PurgeInput() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void Close() = 0;

  virtual bool IsFossil() const = 0;
  virtual LineTransport* transport() = 0;
};

// The door's own driver: opened with a parameter text such as
// "COM1:2400,N,8,1,rb1024,XON".  Returns a DOS error number.
[[nodiscard]] int OpenOwnDriver(std::unique_ptr<LineTransport> transport,
                                std::string_view parameters, std::unique_ptr<SerialLine>* line);

// The FOSSIL-style driver.  Initialise answers 0x1954 when the driver is
// present; SetParameters takes the FOSSIL function 00h parameter byte.
class FossilDriver : public SerialLine {
 public:
  explicit FossilDriver(std::unique_ptr<LineTransport> transport);
  ~FossilDriver() override;

  uint16_t Initialise();
  [[nodiscard]] int SetParameters(uint8_t parameter_byte);
  void Deinitialise();

  void Write(std::string_view bytes) override;
  bool CarrierPresent() override;
  bool CharWaiting() override;
  char ReadChar() override;
  std::string ReadAll() override;
  void PurgeInput() override;
  void SetDtr(bool on) override;
  void Close() override;
  bool IsFossil() const override { return true; }
  LineTransport* transport() override { return transport_.get(); }

 private:
  std::unique_ptr<LineTransport> transport_;
  std::string received_;
};

}  // namespace lark
