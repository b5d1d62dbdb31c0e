// Any bytes, split into reads anywhere, with the escape delay running out after any of
// them: the decoder never overruns, every byte is accounted for by a key word, a mouse
// report or a discarded sequence, and a time-out leaves nothing undecoded.
//
// Input: byte 0 flags (bit 0 UTF-8, bit 1 the description's key strings, bit 2 no mouse
// reporting asked for: no mouse event may come out, bit 3 a table of the high bytes of
// another character set, half of them without a character), then chunks of a
// length byte (low 7 bits the chunk length, bit 7 a time-out after it) and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/input_decoder.h"
#include "platform/mouse.h"

namespace {

const vantrel::KeyString key_strings[] = {
    {"\033OA", vantrel::Up},       {"\033[1~", vantrel::Home},
    {"\033[[A", vantrel::F1},      {"\033[1;5D", vantrel::CtrlLeft},
    {"\033OM", vantrel::PadEnter}, {"\033[24~", vantrel::F12},
    {"\033", vantrel::Esc},        {"\033O", vantrel::alt_letter('O')},
};

bool mouse_off = false;

int drain(vantrel::InputDecoder& decoder, bool timed_out) {
  int used = 0;
  vantrel::InputEvent event;
  while (decoder.next(timed_out, &event)) {
    if (event.length <= 0) std::abort();
    used += event.length;
    if (event.kind == vantrel::InputEventKind::MOUSE &&
        (event.column < 0 || event.row < 0 || (event.buttons & ~3) != 0))
      std::abort();
    if (event.kind == vantrel::InputEventKind::KEY && event.key_word == 0) std::abort();
    if (mouse_off && event.kind != vantrel::InputEventKind::KEY &&
        event.kind != vantrel::InputEventKind::DISCARDED)
      std::abort();
  }
  if (timed_out && decoder.buffered() != 0) std::abort();
  return used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  vantrel::InputDecoder decoder;
  decoder.set_utf8(data[0] & 1);
  mouse_off = (data[0] & 4) != 0;
  decoder.set_mouse(!mouse_off);
  if (data[0] & 2) decoder.set_key_strings(key_strings, sizeof key_strings / sizeof key_strings[0]);
  if (data[0] & 8) {
    std::uint8_t codes[128] = {};
    for (int i = 0; i < 128; i += 2) codes[i] = static_cast<std::uint8_t>(0x80 + i);
    decoder.set_high_bytes(codes);
  }
  long fed = 0, used = 0;
  std::size_t at = 1;
  while (at < size) {
    int length = data[at] & 0x7F;
    bool timed_out = (data[at] & 0x80) != 0;
    ++at;
    if (std::size_t(length) > size - at) length = static_cast<int>(size - at);
    const char* bytes = reinterpret_cast<const char*>(data + at);
    int offered = length;
    while (offered > 0) {  // as the backend does: feed what fits, decode, feed the rest
      int taken = decoder.feed(bytes, offered);
      if (taken < 0 || taken > offered || decoder.buffered() > vantrel::InputDecoder::CAPACITY)
        std::abort();
      fed += taken;
      bytes += taken;
      offered -= taken;
      used += drain(decoder, false);
      if (taken == 0) used += drain(decoder, true);
    }
    at += std::size_t(length);
    used += drain(decoder, timed_out);
  }
  used += drain(decoder, true);
  if (used != fed) std::abort();
  return 0;
}
