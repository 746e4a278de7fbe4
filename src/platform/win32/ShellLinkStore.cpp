// Shell links through the shell's own link object, so the files are exactly
// what Windows writes, ID list included.

#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/FileSystem.h"
#include "platform/ShellLinkFile.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

using win32::ComPtr;

// Room for the longest text a link field holds.
constexpr int kTextCapacity = 32768;

struct LinkObject {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;

    bool create() {
        return SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IShellLinkW, link.out())) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.out()));
    }
};

template <typename Get>
std::string textOf(Get get) {
    std::vector<wchar_t> buffer(kTextCapacity, L'\0');
    if (FAILED(get(buffer.data(), kTextCapacity))) return {};
    return win32::narrowUpToNul(buffer.data(), buffer.size());
}

// The target the object holds, as it holds it.
std::string pathOf(IShellLinkW& link) {
    return textOf([&](wchar_t* buffer, int size) {
        return link.GetPath(buffer, size, nullptr, SLGP_RAWPATH);
    });
}

// Wine's link object gives back 1 as the show command of every link it
// loads; the file's header holds the one stored.
std::optional<std::int32_t> storedShowCommand(const std::string& linkFile) {
    const auto bytes = readRegularFile(linkFile);
    if (!bytes) return std::nullopt;
    const auto parsed =
        parseShellLink(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    if (!parsed) return std::nullopt;
    return parsed->showCommand;
}

}  // namespace

// A link the object could not take a field into would be saved without it
// (a target too long for the object is dropped): such a link is not saved,
// and `why` names the field.
bool saveShellLink(const std::string& linkFile, const ShellLinkData& data, std::string* why) {
    const auto refuse = [why](const char* field, const std::string& value) {
        if (why)
            *why = "The link's " + std::string(field) + " '" + value +
                   "' cannot be stored in a shortcut.";
        return false;
    };
    const win32::ComApartment com;
    LinkObject object;
    if (!com.usable() || !object.create()) return false;
    IShellLinkW& link = *object.link.get();
    if (FAILED(link.SetArguments(win32::wide(data.arguments).c_str())))
        return refuse("arguments", data.arguments);
    if (FAILED(link.SetDescription(win32::wide(data.description).c_str())))
        return refuse("description", data.description);
    link.SetHotkey(data.hotKey);
    if (!data.iconLocation.empty() &&
        FAILED(link.SetIconLocation(win32::wide(data.iconLocation).c_str(), data.iconIndex)))
        return refuse("icon", data.iconLocation);
    // Wine's object answers a target too long for it with success and keeps
    // none.
    if (FAILED(link.SetPath(win32::wide(data.path).c_str())) ||
        (!data.path.empty() && pathOf(link).empty()))
        return refuse("target", data.path);
    link.SetShowCmd(data.showCommand);
    if (FAILED(link.SetWorkingDirectory(win32::wide(data.workingDirectory).c_str())))
        return refuse("start folder", data.workingDirectory);
    return SUCCEEDED(object.file->Save(win32::filePath(linkFile).c_str(), FALSE));
}

std::optional<ShellLinkData> loadShellLink(const std::string& linkFile) {
    const win32::ComApartment com;
    LinkObject object;
    if (!com.usable() || !object.create()) return std::nullopt;
    if (FAILED(object.file->Load(win32::filePath(linkFile).c_str(), STGM_READ)))
        return std::nullopt;
    IShellLinkW& link = *object.link.get();
    ShellLinkData data;
    data.arguments =
        textOf([&](wchar_t* buffer, int size) { return link.GetArguments(buffer, size); });
    data.description =
        textOf([&](wchar_t* buffer, int size) { return link.GetDescription(buffer, size); });
    link.GetHotkey(&data.hotKey);
    data.iconLocation = textOf([&](wchar_t* buffer, int size) {
        return link.GetIconLocation(buffer, size, &data.iconIndex);
    });
    data.path = textOf([&](wchar_t* buffer, int size) {
        return link.GetPath(buffer, size, nullptr, SLGP_UNCPRIORITY);
    });
    link.GetShowCmd(&data.showCommand);
    if (const auto stored = storedShowCommand(linkFile)) data.showCommand = *stored;
    data.workingDirectory =
        textOf([&](wchar_t* buffer, int size) { return link.GetWorkingDirectory(buffer, size); });
    return data;
}

}  // namespace kestrune::platform
