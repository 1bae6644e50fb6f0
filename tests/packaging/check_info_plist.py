#!/usr/bin/env python3
"""Checks the macOS bundle's Info.plist as CMake fills it in: a well-formed
property list with the identity, version, minimum system, high-resolution and
camera/microphone usage entries the bundle needs, and an entitlements file that
grants the camera and the microphone.

usage: check_info_plist.py
"""
import pathlib
import plistlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
PACKAGING = ROOT / "packaging" / "macos"
# The oldest macOS the build is for, as the top CMakeLists.txt sets it for the compiler.
DEPLOYMENT_TARGET = re.search(r'set\(CMAKE_OSX_DEPLOYMENT_TARGET "([0-9.]+)"',
                              (ROOT / "CMakeLists.txt").read_text()).group(1)
# What packaging/macos/macos.cmake and the project give the template.
VALUES = {"LOMIRA_EXECUTABLE": "lomira-ai", "LOMIRA_APP_ID": "org.lomira.ai.desktop", "PROJECT_VERSION": "0.1.0",
          "CMAKE_OSX_DEPLOYMENT_TARGET": DEPLOYMENT_TARGET}


def main():
    template = (PACKAGING / "Info.plist.in").read_text()
    names = set(re.findall(r"@(\w+)@", template))
    assert names <= set(VALUES), f"unknown placeholders {names - set(VALUES)}"
    filled = re.sub(r"@(\w+)@", lambda m: VALUES[m.group(1)], template)
    info = plistlib.loads(filled.encode())
    expected = {
        "CFBundleIdentifier": "org.lomira.ai.desktop",
        "CFBundleName": "lomira-ai",
        "CFBundleExecutable": "lomira-ai",
        "CFBundleShortVersionString": "0.1.0",
        "CFBundleVersion": "0.1.0",
        "CFBundlePackageType": "APPL",
        "CFBundleIconFile": "lomira-ai.icns",
        "LSMinimumSystemVersion": "11.0",
        "NSHighResolutionCapable": True,
        "NSPrincipalClass": "NSApplication",
    }
    for key, value in expected.items():
        assert info.get(key) == value, f"{key}: {info.get(key)!r} instead of {value!r}"
    for key in ("NSCameraUsageDescription", "NSMicrophoneUsageDescription"):
        assert isinstance(info.get(key), str) and info[key].strip(), f"{key} has no text"

    entitlements = plistlib.loads((PACKAGING / "lomira-ai.entitlements").read_bytes())
    for key in ("com.apple.security.device.camera", "com.apple.security.device.audio-input"):
        assert entitlements.get(key) is True, f"entitlement {key}"
    print(f"Info.plist: {len(info)} keys; entitlements: {sorted(entitlements)}")


if __name__ == "__main__":
    main()
