/*
 * Finds serial adapters through their udev links, and says in words why a name fails to pick
 * exactly one. readSerialLinks takes one reading of both folders and the other functions work on
 * that; only adapterOf goes back to the file system, to resolve the path it is given. The
 * canonical device path is what ties a by-id link to a by-path link of the same adapter.
 * chooseStablePort picks a link for a given name, while serialAdapters gathers links per device
 * for adapterOf and adapterGroups.
 */
#include "device/stable_port_names.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "files/name_text.h"

namespace quintava {

namespace fs = std::filesystem;

namespace {

const std::string kSerialPrefix = "usb:";
const std::string kPathPrefix = "path:";

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A folder that cannot be opened sets `error` at once, so the loop never runs and the list is
// empty. An error while stepping ends the loop with the links found so far.
std::vector<SerialLink> linksIn(const std::string& folder) {
  std::vector<SerialLink> links;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_symlink(error)) continue;
    std::error_code gone;
    const fs::path device = fs::canonical(it->path(), gone);
    if (gone) continue;  // unplugged: udev has not taken the link away yet
    links.push_back({it->path().filename().string(), it->path().string(), device.string()});
  }
  // Directory order is unspecified. Sorting settles which link oneEach keeps and which by-id name
  // adapterGroups reads the serial number from.
  std::sort(links.begin(), links.end(), [](const SerialLink& a, const SerialLink& b) { return a.name < b.name; });
  return links;
}

// POSITION is the name, or a run of its "-" fields.
bool atPosition(const std::string& name, const std::string& position) {
  // In pci-0000:00:14.0-usb-0:1:1.0-port0, "usb-0:1" is found but refused, since ":" follows it;
  // "usb-0:1:1.0" has "-" on both sides and matches. The search resumes one character on, so a
  // refused hit does not hide a later one.
  for (std::size_t at = name.find(position); at != std::string::npos; at = name.find(position, at + 1)) {
    const std::size_t after = at + position.size();
    if ((at == 0 || name[at - 1] == '-') && (after == name.size() || name[after] == '-')) return true;
  }
  return false;
}

// One link per device: two links to one adapter (usb- and usbv2- by-path names) are one choice.
std::vector<SerialLink> oneEach(std::vector<SerialLink> links) {
  std::vector<SerialLink> kept;
  for (SerialLink& link : links)
    if (std::none_of(kept.begin(), kept.end(), [&](const SerialLink& k) { return k.device == link.device; }))
      kept.push_back(std::move(link));
  return kept;
}

std::string listed(const std::vector<SerialLink>& links, bool withSerial) {
  std::string text;
  for (const SerialLink& link : links)
    text += (text.empty() ? "" : ", ") +
            (withSerial ? kSerialPrefix + printableText(serialNumberOf(link.name)) + " (" + printableText(link.name) + ")"
                        : printableText(link.device) + " (" + printableText(link.name) + ")");
  return text;
}

}  // namespace

std::string serialLinksDir() {
  const char* given = std::getenv("QUINTAVA_SERIAL_LINKS_DIR");
  return given != nullptr && *given != '\0' ? given : "/dev/serial";
}

SerialLinks readSerialLinks(const std::string& dir) { return {dir, linksIn(dir + "/by-id"), linksIn(dir + "/by-path")}; }

namespace {

// `text` without a last "-WORDdigits" (-if00, -port0), when it ends so.
bool dropNumbered(std::string& text, const std::string& word) {
  const auto dash = text.rfind("-" + word);
  if (dash == std::string::npos) return false;
  // The digits must run to the end of the name: asked for "if", a name ending in -if00-port0
  // leaves "00-port0" and is refused, so the port has to come off first.
  const std::string digits = text.substr(dash + 1 + word.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  text.erase(dash);
  return true;
}

}  // namespace

std::string serialNumberOf(const std::string& byIdName) {
  std::string id = byIdName.substr(byIdName.find('-') + 1);
  // The interface at the end: -if00, or -if00-port0.
  std::string bare = id;
  // Work is done on a copy because a -port0 with no -if00 before it is not an interface ending:
  // `bare` has then lost it, but `id` keeps the name whole.
  if (dropNumbered(bare, "port") ? dropNumbered(bare, "if") : dropNumbered(bare, "if")) id = bare;
  return id.substr(id.rfind('_') + 1);
}

bool isStablePortName(const std::string& text) { return startsWith(text, kSerialPrefix) || startsWith(text, kPathPrefix); }

// Call it only with text that isStablePortName accepts: whatever lacks usb: is handled as path:
// and loses that prefix's length unchecked.
StableChoice chooseStablePort(const SerialLinks& links, const std::string& text) {
  const bool bySerial = startsWith(text, kSerialPrefix);
  const std::string wanted = text.substr((bySerial ? kSerialPrefix : kPathPrefix).size());
  const std::vector<SerialLink>& folder = bySerial ? links.byId : links.byPath;
  const std::string shown = printableText(text);
  if (wanted.empty())
    return {std::nullopt, shown + " names no adapter: give " +
                              (bySerial ? "a serial number, e.g. usb:A601EXYZ" : "a by-path name, e.g. path:pci-0000:00:14.0-usb-0:1:1.0-port0")};
  std::vector<SerialLink> matches;
  for (const SerialLink& link : folder)
    if (bySerial ? serialNumberOf(link.name) == wanted : atPosition(link.name, wanted)) matches.push_back(link);
  // Merged before counting, or one adapter with two links would be reported as ambiguous.
  matches = oneEach(std::move(matches));
  if (matches.size() == 1) return {matches.front(), {}};
  const std::string where = printableText(links.dir + (bySerial ? "/by-id" : "/by-path"));
  if (matches.empty())
    return {std::nullopt, shown + " matches no adapter; " + where +
                              (folder.empty() ? " holds no links" : " holds " + listed(oneEach(folder), bySerial))};
  return {std::nullopt, shown + " matches " + std::to_string(matches.size()) + " adapters: " + listed(matches, false) +
                            (bySerial ? "; choose one with path:" : "; give more of the by-path name")};
}

std::vector<SerialAdapter> serialAdapters(const SerialLinks& links) {
  // Keyed by device, the map both joins the two folders' links and gives the sorted order, which
  // is by text: ttyUSB10 comes before ttyUSB2.
  std::map<std::string, SerialAdapter> found;
  for (const SerialLink& link : links.byId) found[link.device].byId.push_back(link);
  for (const SerialLink& link : links.byPath) found[link.device].byPath.push_back(link);
  std::vector<SerialAdapter> adapters;
  for (auto& [device, adapter] : found) {
    adapter.device = device;
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

std::optional<SerialAdapter> adapterOf(const SerialLinks& links, const std::string& device) {
  std::error_code error;
  const fs::path canonical = fs::canonical(device, error);
  if (error) return std::nullopt;
  for (SerialAdapter& adapter : serialAdapters(links))
    if (adapter.device == canonical.string()) return std::move(adapter);
  return std::nullopt;
}

std::vector<AdapterGroup> adapterGroups(const SerialLinks& links) {
  const std::vector<SerialAdapter> adapters = serialAdapters(links);
  // Counted over all adapters first, since the first holder of a serial number cannot yet be known
  // to share it.
  std::map<std::string, int> holders;  // serial number: how many adapters hold it
  const auto serialOf = [](const SerialAdapter& a) { return a.byId.empty() ? std::string() : serialNumberOf(a.byId.front().name); };
  for (const SerialAdapter& adapter : adapters)
    if (const std::string serial = serialOf(adapter); !serial.empty()) ++holders[serial];
  std::vector<AdapterGroup> groups;
  for (const SerialAdapter& adapter : adapters) {
    const std::string serial = serialOf(adapter);
    const bool shared = !serial.empty() && holders[serial] > 1;
    // Without `shared`, an adapter with no serial number would join the first group whose
    // sharedSerial is empty. With A1 on ttyUSB0 and ttyUSB2 and B2 on ttyUSB1, the groups are A1
    // with both its adapters, then ttyUSB1 alone.
    const auto same = std::find_if(groups.begin(), groups.end(),
                                   [&](const AdapterGroup& g) { return shared && g.sharedSerial == serial; });
    if (same != groups.end()) same->adapters.push_back(adapter);
    else groups.push_back({shared ? serial : std::string(), {adapter}});
  }
  return groups;
}

}  // namespace quintava
