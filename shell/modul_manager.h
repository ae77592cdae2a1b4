// Screens and the screen manager. A screen (T_Modul) runs one frame of itself, update and drawing
// together. The manager owns the screens by id and changes them only through queued requests,
// run at the start of its next frame; being current does not keep a screen alive.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

class T_Modul {
public:
    virtual void Process() = 0;
    virtual ~T_Modul() = default;
    // Asked when the player closes the window; true lets the program end.
    virtual bool OnExit() { return true; }
    // The program ends at once without asking (a signal, a logout): saves what a yes to the
    // screen's exit question would save.
    virtual void SaveForQuit() {}
    virtual void OnFocusLost() {}
    virtual void OnFocusGain() {}
};

// The screens' ids.
enum ScreenId : int {
    kScreenIntro = 0,
    kScreenMainMenu = 1,
    kScreenGame = 2,
    kScreenBonusGame = 3,
    kScreenTrophies = 4,
    kScreenShop = 5,
    kScreenComics = 6,
};

struct ModulRequest {
    enum Op : int { Create = 1, Delete = 2, Change = 3 };
    int op = 0;     // any other value is dropped
    int id = 0;
    int param = 0;  // handed to the factory by Create
};

// Makes a screen from the Create parameter; the caller takes sole ownership.
using ModulFactory = std::function<std::unique_ptr<T_Modul>(int param)>;

class T_ModulManager : public T_Modul {
public:
    T_ModulManager() = default;
    ~T_ModulManager() override;

    void RegisterModule(int id, ModulFactory factory);
    // Whether this build holds a screen of that id (made or not).
    bool IsRegistered(int id) const { return screens_.count(id) > 0; }
    void PushRequest(ModulRequest request);
    // The queued requests (and those they queue), then one frame of the current screen.
    void Process() override;
    bool OnExit() override;
    void SaveForQuit() override;
    void OnFocusLost() override;
    void OnFocusGain() override;
    // Releases every screen with its registration, highest id first; the queue stays.
    void Clear();
    bool HasCurrent() const { return !current_.expired(); }

private:
    struct Entry {
        std::shared_ptr<T_Modul> instance;
        ModulFactory factory;
    };
    Entry* Find(int id, const char* func);
    void Run(const ModulRequest& request);
    void ReleaseAll();

    std::map<int, Entry> screens_;
    std::deque<ModulRequest> requests_;
    std::weak_ptr<T_Modul> current_;
};

extern T_ModulManager g_modulManager;
