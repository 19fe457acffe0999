#pragma once

#include <string>

namespace engine {

// Facts about the machine the app runs on, read from the system. Things a desktop does not have
// (sensors, vibration, a graphics vendor id) read as false, 0 or "n/a".
struct DeviceInfo {
  std::string operatingSystem;         // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)"
  std::string deviceModel;             // from the firmware tables, else "n/a"
  std::string deviceType;              // "Desktop"
  std::string deviceName;              // host name
  std::string deviceUniqueIdentifier;  // app-specific hash of the machine id, never the id itself
  std::string processorType;
  int processorFrequencyMHz = 0;
  long long systemMemoryMB = 0;
  int processorCount = 0;

  int graphicsDeviceID = 0;
  std::string graphicsDeviceName;
  std::string graphicsDeviceType;
  std::string graphicsDeviceVendor;
  int graphicsDeviceVendorID = 0;
  std::string graphicsDeviceVersion;
  int graphicsMemorySize = 0;
  bool graphicsMultiThreaded = false;
  int graphicsShaderLevel = 0;
  int maxTextureSize = 0;
  std::string npotSupport;
  std::string copyTextureSupport;
  int supportedRenderTargetCount = 0;
  bool supports2DArrayTextures = false;
  bool supports3DTextures = false;
  bool supportsAccelerometer = false;
  bool supportsAudio = false;
  bool supportsComputeShaders = false;
  bool supportsGyroscope = false;
  bool supportsImageEffects = false;
  bool supportsInstancing = false;
  bool supportsLocationService = false;
  bool supportsMotionVectors = false;
  bool supportsRawShadowDepthSampling = false;
  bool supportsRenderTextures = false;
  bool supportsRenderToCubemap = false;
  bool supportsShadows = false;
  bool supportsSparseTextures = false;
  int supportsStencil = 0;
  bool supportsVibration = false;

  // Read once per process; the graphics facts come from the renderer the app draws with.
  static const DeviceInfo& Current();
};

// Hex text of an app-specific identifier derived from a machine id: HMAC-SHA256 keyed by the
// machine id over the app identifier, so the raw id never leaves the machine and apps cannot
// correlate.
std::string AppSpecificMachineHash(const std::string& _machineId, const std::string& _appId);

}  // namespace engine
