#include "platform/FileFacts.h"

#include "platform/FileSystem.h"

namespace kestrune::platform {

bool readFileFacts(const std::string& path, VersionRecord& record) {
    const auto status = fileStatus(path);
    if (!status) return false;
    record.archive = status->archive;
    record.hidden = status->hidden;
    record.readOnly = status->readOnly;
    record.system = status->system;
    record.created = status->created;
    record.lastAccess = status->lastAccess;
    record.lastWrite = status->lastWrite;
    return true;
}

}  // namespace kestrune::platform
