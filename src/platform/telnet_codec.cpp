#include "platform/telnet_codec.h"

#include <cstddef>
// libtelnet's header uses size_t without including what declares it.
#include <libtelnet.h>

#include <cstring>
#include <string>

namespace lark {

namespace {

constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';

// What the door agrees to when the caller asks: the door echoes, suppresses
// go-ahead and sends binary; it takes binary, suppressed go-ahead, the
// terminal type and the window size from the caller.  Anything not named
// here is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {-1, 0, 0},
};

// A caller's text for the log: printable ASCII only, and not too much of it.
std::string Printable(std::string_view text) {
  constexpr size_t kMost = 40;
  std::string shown;
  for (char c : text) {
    if (shown.size() == kMost) break;
    shown += (c >= ' ' && c <= '~') ? c : '?';
  }
  return shown;
}

}  // namespace

TelnetCodec::TelnetCodec(Note note) : note_(std::move(note)) {
  telnet_ = telnet_init(kOptions, &TelnetCodec::OnEvent, 0, this);
}

TelnetCodec::~TelnetCodec() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

void TelnetCodec::Start(std::string* to_line) {
  to_line_ = to_line;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  to_line_ = nullptr;
}

void TelnetCodec::Receive(std::string_view from_line, bool transfer, std::string* data,
                          std::string* to_line) {
  data_ = data;
  to_line_ = to_line;
  keep_line_ends_ = transfer && caller_binary_;
  telnet_recv(telnet_, from_line.data(), from_line.size());
  data_ = to_line_ = nullptr;
  if (inflating_) {
    // The library inflates the input once the caller starts a compressed
    // stream, whether or not it was agreed.  The door takes no compressed
    // input: what came inflated is dropped, and a fresh parser reads on.
    telnet_free(telnet_);
    telnet_ = telnet_init(kOptions, &TelnetCodec::OnEvent, 0, this);
    inflating_ = false;
  }
}

void TelnetCodec::Send(std::string_view data, std::string* to_line) {
  to_line_ = to_line;
  if (door_binary_) {
    telnet_send(telnet_, data.data(), data.size());
  } else {
    // A CR that no LF follows is sent as CR NUL.
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
      if (static_cast<unsigned char>(data[i]) != kCr) continue;
      if (i + 1 < data.size() && static_cast<unsigned char>(data[i + 1]) == kLf) continue;
      telnet_send(telnet_, data.data() + start, i + 1 - start);
      telnet_send(telnet_, "", 1);
      start = i + 1;
    }
    telnet_send(telnet_, data.data() + start, data.size() - start);
  }
  to_line_ = nullptr;
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetCodec*>(self)->Handle(*event);
}

void TelnetCodec::Handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA: TakeData(std::string_view(event.data.buffer, event.data.size)); break;
    case TELNET_EV_SEND:
      if (to_line_ != nullptr) to_line_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_IAC:
      if (event.iac.cmd == TELNET_SE) discarding_ = false;
      break;
    case TELNET_EV_WILL: Negotiated(event.neg.telopt, false, true); break;
    case TELNET_EV_WONT: Negotiated(event.neg.telopt, false, false); break;
    case TELNET_EV_DO: Negotiated(event.neg.telopt, true, true); break;
    case TELNET_EV_DONT: Negotiated(event.neg.telopt, true, false); break;
    case TELNET_EV_COMPRESS: inflating_ = inflating_ || event.compress.state != 0; break;
    case TELNET_EV_SUBNEGOTIATION:
      TakeSubnegotiation(event.sub.telopt, std::string_view(event.sub.buffer, event.sub.size));
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      // A subnegotiation too long for the library's buffer: the library goes
      // back to data, but the bytes up to the closing IAC SE are still the
      // subnegotiation's, never keys.  (The library leaves the error code of
      // its warnings unset; its text names the case.)
      if (event.error.msg != nullptr &&
          std::strstr(event.error.msg, "subnegotiation buffer") != nullptr)
        discarding_ = true;
      break;
    default: break;
  }
}

void TelnetCodec::TakeData(std::string_view bytes) {
  if (data_ == nullptr || discarding_ || inflating_) return;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep_line_ends_) {
      *data_ += c;
      continue;
    }
    if (after_cr_ && (byte == 0 || byte == kLf)) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = byte == kCr;
    // A client sending binary in line mode ends its lines with a bare LF:
    // that is the caller's Enter.
    *data_ += byte == kLf ? static_cast<char>(kCr) : c;
  }
}

void TelnetCodec::TakeSubnegotiation(unsigned char option, std::string_view bytes) {
  if (!note_) return;
  if (option == TELNET_TELOPT_TTYPE && bytes.size() > 1 && bytes[0] == TELNET_TTYPE_IS) {
    note_("Telnet terminal type: " + Printable(bytes.substr(1)));
  } else if (option == TELNET_TELOPT_NAWS && bytes.size() == 4) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    note_("Telnet window size: " + std::to_string(at(0) * 256 + at(1)) + " x " +
          std::to_string(at(2) * 256 + at(3)));
  }
}

void TelnetCodec::Negotiated(unsigned char option, bool door_side, bool on) {
  if (option == TELNET_TELOPT_BINARY) (door_side ? door_binary_ : caller_binary_) = on;
  // The caller agreed to give its terminal type: ask for it.
  if (option == TELNET_TELOPT_TTYPE && !door_side && on) telnet_ttype_send(telnet_);
}

}  // namespace lark
