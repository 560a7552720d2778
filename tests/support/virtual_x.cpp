/*
 * Starts a private Xvfb and talks to it as an ordinary X client. The constructor passes the server
 * a pipe, waits for the display number to arrive on it and keeps that as the display name. The
 * other methods each open a connection of their own and close it again, and the destructor stops
 * the server.
 */
#include "support/virtual_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

VirtualX::VirtualX(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end goes first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Xvfb is told below to write its display number to descriptor 3, so the pipe's write end must
    // be there.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: the root window's resources outlive the client that set them.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", "3",   "-screen",
                                     "0",         screen,       "-nolisten", "tcp", "-noreset"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn;
    // the list ends with a null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        // A failed spawn leaves the process id unspecified; -1 tells the destructor there is
        // nothing to stop.
        pid_ = -1;
        ::close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // One byte at a time up to the newline: "99\n" becomes ":99". The ten seconds apply to each
    // wait, and a closed pipe ends the loop too.
    while (::poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

VirtualX::~VirtualX() {
    // This check matters: kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool VirtualX::SetResources(const std::string& resources) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    // Format 8 means plain bytes, so the length is the byte count; replacing drops what was set
    // before.
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so a program started next sees it.
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

bool VirtualX::HasWindowTitled(const std::string& title) const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    // A std::function, since the search calls itself for child windows.
    std::function<bool(Window)> search = [&](Window w) {
        // WM_NAME as its bytes: SDL sets it as UTF8_STRING, which XFetchName does not read.
        XTextProperty name{};
        XWindowAttributes attributes{};
        if (XGetWMName(d, w, &name) && name.value) {
            const bool match = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
            // IsViewable needs the window and all its ancestors mapped. A hidden window with the
            // right title doesn't end the search: its children are still looked at.
            if (match && XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable) return true;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) found = search(children[i]);
        if (children) XFree(children);
        return found;
    };
    const bool found = search(DefaultRootWindow(d));
    XCloseDisplay(d);
    return found;
}

}  // namespace testing_support
