#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/report_email.h"
#include "platform/services/device_info.h"

namespace {

TEST(SystemInformation, EveryLabelInOrderWithValuesFromTheMachine) {
  Lumo::Common::Utilities::ReportEmail report;
  const std::string text = report.GetSystemInformation();
  const std::string rule(57, '*');
  const std::vector<std::string> labels = {
      rule,
      "\nProduct Name: ",
      "\nIdentifier: ",
      "\nPlatform: ",
      "\nVersion: ",
      "\n\nOperating System: ",
      "\nEngine Version: ",
      "\nTarget Frame Rate: ",
      "\nDevice Model: ",
      "\nDevice Type: Desktop",
      "\nDevice Name: ",
      "\nDevice Unique Identifier: ",
      "\nProcessor Name: ",
      " MHz\nSystem Memory Size: ",
      " MB\nLogical Processors (number of hardware threads): ",
      "\nGraphics Device ID: ",
      "\nGraphics Device Name: ",
      "\nGraphics Device Type: ",
      "\nGraphics Device Vendor: ",
      "\nGraphics Device Vendor ID: ",
      "\nGraphics Device Version: ",
      "\nGraphics Memory Size: ",
      "\nGraphics Multi-Threaded: ",
      "\nGraphics Shader Level: ",
      "\nMax Texture Size: ",
      "\nNPOT (non-power of two size) texture support: ",
      "\nCopy Texture Support: ",
      " MRTs\nSupports 2D Array Textures: ",
      "\nSupports 3D Textures: ",
      "\nSupports Accelerometer: False",
      "\nSupports Audio: ",
      "\nSupports Compute Shaders: ",
      "\nSupports Gyroscope: False",
      "\nSupports Image Effects: ",
      "\nSupports Instancing: ",
      "\nSupports Location Service: False",
      "\nSupports Motion Vectors: ",
      "\nSupports Raw Shadow Depth Sampling: ",
      "\nSupports Render Textures: ",
      "\nSupports Render To Cubemap: ",
      "\nSupports Shadows: ",
      "\nSupports Sparse Textures: ",
      "\nSupports Stencil: ",
      "\nSupports Vibration: False",
      "\nUnsupported Identifier: n/a\n" + rule + "\n\n",
  };
  std::size_t at = 0;
  for (const auto& label : labels) {
    const std::size_t found = text.find(label, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << label;
    at = found + label.size();
  }
  EXPECT_EQ(at, text.size());

  const engine::DeviceInfo& d = engine::DeviceInfo::Current();
  EXPECT_GT(d.processorCount, 0);
  EXPECT_GT(d.systemMemoryMB, 0);
  EXPECT_FALSE(d.operatingSystem.empty());
  EXPECT_EQ(d.graphicsDeviceName, "software") << "read from the renderer the app draws with";
}

TEST(SystemInformation, TheDeviceIdentifierIsAnAppSpecificHashOfTheMachineId) {
  std::string machineId;
  std::ifstream("/etc/machine-id") >> machineId;
  const std::string id = engine::DeviceInfo::Current().deviceUniqueIdentifier;
  if (machineId.empty()) GTEST_SKIP() << "this machine has no machine id";
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(machineId.find(id), std::string::npos);
  EXPECT_EQ(id.find(machineId), std::string::npos);
  EXPECT_EQ(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m1", "app"));
  EXPECT_NE(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m1", "other"));
  EXPECT_NE(engine::AppSpecificMachineHash("m1", "app"),
            engine::AppSpecificMachineHash("m2", "app"));
}

}  // namespace
