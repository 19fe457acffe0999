/*
 * Collects facts about a Linux machine from /proc, /sys, /etc, system calls and a throwaway SDL
 * renderer into one DeviceInfo. The first call of DeviceInfo::Current runs Read, which fills the
 * general fields itself and hands the struct to one helper for the processor and another for the
 * graphics; later calls return the stored result. A source that cannot be opened leaves its field
 * at a fallback or default.
 */
#include "platform/services/device_info.h"

#include <SDL.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/application.h"

namespace engine {
namespace {

// A file that cannot be opened gives an empty string, just like an empty first line, so callers
// test only for empty.
std::string ReadFirstLine(const std::string& _path) {
  std::ifstream in(_path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  return line;
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // The prefix is 12 characters long, so PRETTY_NAME="Some OS" leaves "Some OS" still in its
    // quotes, which are removed only as a pair.
    std::string value = line.substr(12);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// "model name" and "cpu MHz" of the first processor in /proc/cpuinfo.
void ReadCpuInfo(DeviceInfo& _info) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  auto valueOf = [](const std::string& _l) {
    const auto colon = _l.find(':');
    if (colon == std::string::npos) return std::string();
    std::string v = _l.substr(colon + 1);
    // When nothing but blanks follows the colon, the search gives npos and the erase empties the
    // string.
    v.erase(0, v.find_first_not_of(" \t"));
    return v;
  };
  // A field already filled is not read again from the next processor's lines. The "0" put before
  // the clock lets an empty value parse as 0 instead of throwing; "2400.5" becomes "02400.5" and
  // is stored as 2400.
  while (std::getline(in, line)) {
    if (_info.processorType.empty() && line.rfind("model name", 0) == 0)
      _info.processorType = valueOf(line);
    else if (_info.processorFrequencyMHz == 0 && line.rfind("cpu MHz", 0) == 0)
      _info.processorFrequencyMHz = static_cast<int>(std::stod("0" + valueOf(line)));
    if (!_info.processorType.empty() && _info.processorFrequencyMHz) break;
  }
  // The nominal maximum is steadier than the current clock where the kernel reports it.
  const std::string maxKHz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  // The value is in kHz, so "3600000" becomes 3600. Text that is not a number makes stoll throw,
  // and the clock read above then stays.
  if (!maxKHz.empty()) {
    try {
      _info.processorFrequencyMHz = static_cast<int>(std::stoll(maxKHz) / 1000);
    } catch (const std::exception&) {
    }
  }
  if (_info.processorType.empty()) {
    utsname u{};
    if (uname(&u) == 0) _info.processorType = u.machine;
  }
}

// Renders with a software renderer on a small surface: needs no display and tells what the app's
// drawing can do on this machine.
void ReadRendererInfo(DeviceInfo& _info) {
  // Set before anything can fail, so the early return below and a failed renderer still leave
  // readable text.
  _info.graphicsDeviceName = "n/a";
  _info.graphicsDeviceType = "n/a";
  _info.graphicsDeviceVendor = "n/a";
  _info.npotSupport = "None";
  _info.copyTextureSupport = "None";
  SDL_version linked;
  SDL_GetVersion(&linked);
  _info.graphicsDeviceVersion = "SDL " + std::to_string(linked.major) + "." +
                                std::to_string(linked.minor) + "." + std::to_string(linked.patch);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  if (SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      _info.graphicsDeviceName = info.name ? info.name : "n/a";
      _info.graphicsDeviceType = "Software";
      _info.graphicsDeviceVersion += std::string(" ") + _info.graphicsDeviceName;
      _info.maxTextureSize = info.max_texture_width > 0 ? info.max_texture_width : 0;
      _info.supportsRenderTextures = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
      _info.supportedRenderTargetCount = _info.supportsRenderTextures ? 1 : 0;
      _info.npotSupport = "Full";
      _info.copyTextureSupport = "Basic";
      _info.supportsImageEffects = _info.supportsRenderTextures;
    }
    // The renderer draws into the surface's pixels, so it has to go before the surface does.
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(surface);
}

DeviceInfo Read() {
  DeviceInfo info;
  utsname u{};
  const std::string kernel =
      uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine : "Linux";
  const std::string distro = OsReleaseName();
  info.operatingSystem = distro.empty() ? kernel : distro + " (" + kernel + ")";

  std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  info.deviceModel = vendor.empty() && product.empty() ? "n/a"
                     : vendor.empty()                  ? product
                     : product.empty()                 ? vendor
                                                       : vendor + " " + product;
  info.deviceType = "Desktop";
  // The buffer is zeroed and its last byte kept out of the call, so a host name cut short still
  // ends in a zero.
  char host[256] = {};
  info.deviceName = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "n/a";

  // The second path is tried only when the first gives nothing. With no id in either, the field is
  // "n/a", so it cannot be relied on to tell machines apart.
  std::string machineId = ReadFirstLine("/etc/machine-id");
  if (machineId.empty()) machineId = ReadFirstLine("/var/lib/dbus/machine-id");
  info.deviceUniqueIdentifier =
      machineId.empty() ? "n/a" : AppSpecificMachineHash(machineId, Application::identifier());

  ReadCpuInfo(info);
  // totalram counts units of mem_unit bytes and is widened before the multiplication: 2097152
  // units of 4096 bytes give 8192 MB.
  struct sysinfo si {};
  if (sysinfo(&si) == 0)
    info.systemMemoryMB = static_cast<long long>(si.totalram) * si.mem_unit / (1024 * 1024);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  info.processorCount =
      online > 0 ? static_cast<int>(online) : static_cast<int>(std::thread::hardware_concurrency());

  ReadRendererInfo(info);
  // With an error code, a failed lookup reads as no audio instead of throwing.
  std::error_code ec;
  info.supportsAudio = std::filesystem::exists("/dev/snd", ec);
  return info;
}

}  // namespace

const DeviceInfo& DeviceInfo::Current() {
  // Initialised on first use, with concurrent first callers waiting for it. The application
  // identifier goes into the hash at that moment, so setting it later does not change the stored
  // value.
  static const DeviceInfo INFO = Read();
  return INFO;
}

std::string AppSpecificMachineHash(const std::string& _machineId, const std::string& _appId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), _machineId.data(), static_cast<int>(_machineId.size()),
            reinterpret_cast<const unsigned char*>(_appId.data()), _appId.size(), digest, &length))
    return "n/a";
  static constexpr char HEX[] = "0123456789abcdef";
  std::string hex;
  // The first 16 of the 32 digest bytes are kept, which makes 32 hex digits; a byte 0xA7 becomes
  // "a7". Changing this length, or swapping key and data, would change the identifier of every
  // machine.
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    hex.push_back(HEX[digest[i] >> 4]);
    hex.push_back(HEX[digest[i] & 15]);
  }
  return hex;
}

}  // namespace engine
