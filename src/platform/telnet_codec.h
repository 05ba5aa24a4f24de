#pragma once

#include <functional>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace lark {

// The door's side of a telnet connection, over Debian's libtelnet.  At the
// start it offers to echo and to suppress go-ahead, asks the caller to
// suppress go-ahead, offers binary both ways and asks for the terminal type
// and window size; it never waits for the answers.  Every other option (line
// mode among them) is refused.
//
// Input loses its commands and subnegotiations, IAC IAC becomes 0xFF and a
// CR followed by NUL or LF becomes a lone CR; a bare LF (the Enter of a
// client that sends binary in line mode) becomes CR too.  Output gets every 0xFF doubled
// and, while the caller has not taken binary from the door, a lone CR sent
// as CR NUL.  The terminal type and window size the caller reports go to
// `note` as one line each.
class TelnetCodec {
 public:
  using Note = std::function<void(std::string_view)>;
  explicit TelnetCodec(Note note = nullptr);
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // The offers of the connection's start, for the line.
  void Start(std::string* to_line);
  // Bytes from the line: the caller's data goes to *data, answers to the
  // caller's negotiation to *to_line.  For a transfer, `transfer` keeps CR NUL,
  // CR LF and LF as they came once the caller sends binary (they are data
  // then).
  void Receive(std::string_view from_line, bool transfer, std::string* data, std::string* to_line);
  // The door's data for the line, escaped.
  void Send(std::string_view data, std::string* to_line);

  // Whether each side has agreed to binary.
  bool DoorSendsBinary() const { return door_binary_; }
  bool CallerSendsBinary() const { return caller_binary_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Handle(const telnet_event_t& event);
  void TakeData(std::string_view bytes);
  void TakeSubnegotiation(unsigned char option, std::string_view bytes);
  void Negotiated(unsigned char option, bool door_side, bool on);

  Note note_;
  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;     // where received data goes during Receive
  std::string* to_line_ = nullptr;  // where bytes for the line go
  bool keep_line_ends_ = false;     // during a binary transfer
  bool after_cr_ = false;           // the last data byte was a CR
  bool discarding_ = false;         // inside an over-long subnegotiation
  bool inflating_ = false;          // the library started inflating the input
  bool door_binary_ = false;
  bool caller_binary_ = false;
};

}  // namespace lark
