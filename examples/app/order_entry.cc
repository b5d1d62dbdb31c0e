// order_entry: a small order-entry program on the Vantrel library. It shows the order
// form, refuses a customer number that is not eight letters or digits, then prints the
// values (one "field<TAB>value" line each) or, with --save, writes them into the panel
// file, the earlier one kept as its backup.
//
//   order_entry [--save] [panel]      (panel: ORDERS by default)
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <vantrel/vantrel.h>

namespace {

constexpr int CUSTOMER_NUMBER = 3;  // the order form's first entry field

std::optional<std::string> check_customer_number(std::string_view value) {
  if (value.size() != 8) return "The customer number has eight letters or digits";
  for (char c : value)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return "Only letters and digits in a customer number";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  bool save = false;
  const char* name = "ORDERS";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--save") == 0)
      save = true;
    else
      name = argv[i];
  }
  try {
    vantrel::Panel panel = vantrel::Panel::load(name);
    vantrel::FormResult result;
    int changed = 0;
    {
      vantrel::Session session;  // the terminal comes back when this goes
      result = vantrel::Form(session, panel)
                   .check(CUSTOMER_NUMBER, check_customer_number)
                   .on_change([&](int, std::string_view) { ++changed; })
                   .run();
    }
    if (!result.done()) {
      std::puts("cancelled");
      return 1;
    }
    if (save) {
      const vantrel::SaveResult saved = panel.save();
      std::printf("%d changes; %s\n", changed, saved.explain().c_str());
      return 0;
    }
    for (const vantrel::FieldValue& value : result.values)
      std::printf("%d\t%s\n", value.field, value.text().c_str());
    return 0;
  } catch (const vantrel::Error& e) {
    std::fprintf(stderr, "order_entry: %s\n", e.what());
    return 2;
  }
}
