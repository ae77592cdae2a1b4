/*
 * Holds the screens by id and runs the current one. Requests wait in a queue until Process, which
 * carries them out in order and then gives the current screen its frame, so a screen isn't
 * replaced by its own request while its code runs. The map holds the owning pointers and current_
 * is only a weak one, so deleting or remaking the current screen leaves none until a Change
 * follows.
 */
#include "shell/modul_manager.h"

#include <utility>

#include "engine/log.h"
#include "platform/os_services.h"

T_ModulManager g_modulManager;

namespace {
constexpr const char* kTag = "T_ModulManager";
}

T_ModulManager::~T_ModulManager() {
    current_.reset();
    requests_.clear();
    ReleaseAll();
}

// The first registration of an id wins; a second is logged and ignored.
void T_ModulManager::RegisterModule(int id, ModulFactory factory) {
    if (screens_.count(id)) {
        LOG_Print(LOG_ERROR, kTag, "RegisterModule", "Module with ID: %d allredy registered", id);
        return;
    }
    screens_[id] = Entry{nullptr, std::move(factory)};
}

void T_ModulManager::PushRequest(ModulRequest request) { requests_.push_back(request); }

T_ModulManager::Entry* T_ModulManager::Find(int id, const char* func) {
    auto it = screens_.find(id);
    if (it == screens_.end()) {
        LOG_Print(LOG_ERROR, kTag, func, "Module with ID: %d was not registered", id);
        return nullptr;
    }
    return &it->second;
}

void T_ModulManager::Run(const ModulRequest& request) {
    switch (request.op) {
    case ModulRequest::Create: {
        Entry* entry = Find(request.id, "Process(Create)");
        if (!entry) return;
        ModulFactory factory = entry->factory;  // the factory may register screens or clear
        std::shared_ptr<T_Modul> made(factory(request.param));
        // Looked up again because the factory may have cleared the map, leaving entry dangling. If
        // the id is gone, the new screen is destroyed on return.
        auto it = screens_.find(request.id);
        if (it == screens_.end()) return;
        // The old screen goes only once the new one exists.
        std::shared_ptr<T_Modul> old = std::exchange(it->second.instance, std::move(made));
        old.reset();
        return;
    }
    case ModulRequest::Delete: {
        Entry* entry = Find(request.id, "Process(Delete)");
        if (!entry) return;
        // Moved out first: the screen's destructor may queue requests or register screens.
        std::shared_ptr<T_Modul> old = std::move(entry->instance);
        old.reset();
        return;
    }
    case ModulRequest::Change: {
        Entry* entry = Find(request.id, "Process(Change)");
        // Create must come before Change: a registered screen not yet made has a null instance,
        // which leaves no current screen.
        if (entry) current_ = entry->instance;
        return;
    }
    default:
        return;
    }
}

void T_ModulManager::Process() {
    const bool changed = !requests_.empty();
    while (!requests_.empty()) {
        // Copied and popped before it runs, because running it may add requests to the queue;
        // those are handled in this same loop.
        ModulRequest request = requests_.front();
        requests_.pop_front();
        Run(request);
    }
    // What the old screen held and the new one's loading used in passing goes back to the system.
    if (changed) os::ReturnFreeMemory();
    // The locked pointer keeps the screen alive to the end of its frame, even if the frame calls
    // Clear.
    std::shared_ptr<T_Modul> screen = current_.lock();
    if (screen)
        screen->Process();
    else
        LOG_Print(LOG_ERROR, kTag, "Process", "No Module to Process");
}

bool T_ModulManager::OnExit() {
    std::shared_ptr<T_Modul> screen = current_.lock();
    if (!screen) return true;
    bool agreed = screen->OnExit();
    // Only stops the screen from being current; the map still owns it.
    if (agreed) current_.reset();
    return agreed;
}

void T_ModulManager::SaveForQuit() {
    if (std::shared_ptr<T_Modul> screen = current_.lock()) screen->SaveForQuit();
}

void T_ModulManager::OnFocusLost() {
    if (std::shared_ptr<T_Modul> screen = current_.lock()) screen->OnFocusLost();
}

void T_ModulManager::OnFocusGain() {
    if (std::shared_ptr<T_Modul> screen = current_.lock()) screen->OnFocusGain();
}

void T_ModulManager::ReleaseAll() {
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
        std::shared_ptr<T_Modul> old = std::move(it->second.instance);
        old.reset();
    }
    screens_.clear();
}

// Requests still queued for the dropped ids are logged as unregistered unless the ids are
// registered again first.
void T_ModulManager::Clear() {
    ReleaseAll();
    current_.reset();
}
