#include "platform/FileGrep.h"

namespace kestrune::platform {

// Placeholder until the search lands: finishes at once with no results.
struct SearchEngine::Impl {
    EventSink* sink;
};
struct FileGrep::State {
    std::vector<std::string> results;
};

SearchEngine::SearchEngine(EventSink& sink) : impl_(std::make_unique<Impl>(Impl{&sink})) {}
SearchEngine::~SearchEngine() = default;
EventSink& SearchEngine::sink() {
    return *impl_->sink;
}
SearchEngine::Impl& SearchEngine::impl() {
    return *impl_;
}

FileGrep::FileGrep(SearchEngine& engine) : engine_(engine), state_(std::make_shared<State>()) {}
FileGrep::~FileGrep() = default;
void FileGrep::start() {}
void FileGrep::cancel() {}
bool FileGrep::running() const {
    return false;
}
const std::vector<std::string>& FileGrep::results() const {
    return state_->results;
}

}  // namespace kestrune::platform
