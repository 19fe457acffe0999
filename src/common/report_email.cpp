#include "common/report_email.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/services/device_info.h"

namespace Lumo::Common::Utilities {
namespace {
const char* Flag(bool _value) {
  return _value ? "True" : "False";
}
constexpr const char* RULE = "*********************************************************";
}  // namespace

std::string ReportEmail::GetSystemInformation() const {
  const engine::DeviceInfo& d = engine::DeviceInfo::Current();
  const int frameRate = engine::Engine::HasCurrent()
                            ? static_cast<int>(engine::Engine::Current().targetFrameRate())
                            : 60;
  std::string s;
  s.reserve(2048);
  s += RULE;
  s += "\nProduct Name: " + engine::Application::productName();
  s += "\nIdentifier: " + engine::Application::identifier();
  s += "\nPlatform: " + engine::Application::platform();
  s += "\nVersion: " + engine::Application::version();
  s += "\n\nOperating System: " + d.operatingSystem;
  s += "\nEngine Version: " + engine::Application::engineVersion();
  s += "\nTarget Frame Rate: " + std::to_string(frameRate);
  s += "\nDevice Model: " + d.deviceModel;
  s += "\nDevice Type: " + d.deviceType;
  s += "\nDevice Name: " + d.deviceName;
  s += "\nDevice Unique Identifier: " + d.deviceUniqueIdentifier;
  s += "\nProcessor Name: " + d.processorType;
  s += "\nProcessor Frequency: " + std::to_string(d.processorFrequencyMHz) + " MHz";
  s += "\nSystem Memory Size: " + std::to_string(d.systemMemoryMB) + " MB";
  s += "\nLogical Processors (number of hardware threads): " + std::to_string(d.processorCount);
  s += "\nGraphics Device ID: " + std::to_string(d.graphicsDeviceID);
  s += "\nGraphics Device Name: " + d.graphicsDeviceName;
  s += "\nGraphics Device Type: " + d.graphicsDeviceType;
  s += "\nGraphics Device Vendor: " + d.graphicsDeviceVendor;
  s += "\nGraphics Device Vendor ID: " + std::to_string(d.graphicsDeviceVendorID);
  s += "\nGraphics Device Version: " + d.graphicsDeviceVersion;
  s += "\nGraphics Memory Size: " + std::to_string(d.graphicsMemorySize);
  s += std::string("\nGraphics Multi-Threaded: ") + Flag(d.graphicsMultiThreaded);
  s += "\nGraphics Shader Level: " + std::to_string(d.graphicsShaderLevel);
  s += "\nMax Texture Size: " + std::to_string(d.maxTextureSize);
  s += "\nNPOT (non-power of two size) texture support: " + d.npotSupport;
  s += "\nCopy Texture Support: " + d.copyTextureSupport;
  s += "\nSupported Render Target Count: " + std::to_string(d.supportedRenderTargetCount) + " MRTs";
  s += std::string("\nSupports 2D Array Textures: ") + Flag(d.supports2DArrayTextures);
  s += std::string("\nSupports 3D Textures: ") + Flag(d.supports3DTextures);
  s += std::string("\nSupports Accelerometer: ") + Flag(d.supportsAccelerometer);
  s += std::string("\nSupports Audio: ") + Flag(d.supportsAudio);
  s += std::string("\nSupports Compute Shaders: ") + Flag(d.supportsComputeShaders);
  s += std::string("\nSupports Gyroscope: ") + Flag(d.supportsGyroscope);
  s += std::string("\nSupports Image Effects: ") + Flag(d.supportsImageEffects);
  s += std::string("\nSupports Instancing: ") + Flag(d.supportsInstancing);
  s += std::string("\nSupports Location Service: ") + Flag(d.supportsLocationService);
  s += std::string("\nSupports Motion Vectors: ") + Flag(d.supportsMotionVectors);
  s += std::string("\nSupports Raw Shadow Depth Sampling: ") +
       Flag(d.supportsRawShadowDepthSampling);
  s += std::string("\nSupports Render Textures: ") + Flag(d.supportsRenderTextures);
  s += std::string("\nSupports Render To Cubemap: ") + Flag(d.supportsRenderToCubemap);
  s += std::string("\nSupports Shadows: ") + Flag(d.supportsShadows);
  s += std::string("\nSupports Sparse Textures: ") + Flag(d.supportsSparseTextures);
  s += "\nSupports Stencil: " + std::to_string(d.supportsStencil);
  s += std::string("\nSupports Vibration: ") + Flag(d.supportsVibration);
  s += "\nUnsupported Identifier: n/a";
  s += "\n";
  s += RULE;
  s += "\n\n";
  return s;
}

}  // namespace Lumo::Common::Utilities
