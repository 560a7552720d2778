#pragma once

// What differs between the desktop and the browser inside the platform layer; each target has its own file
// (curl_http_client.cpp and alsa_notes.cpp on the desktop, web/web_target.cpp in the browser).
namespace engine {

class App;

namespace sdl {
// The network client the app services use (none in the browser: pages cannot read other sites).
void InstallHttpClient(App& app);
}  // namespace sdl

// Routes the system sound library's own messages into our log, and logs what it said since the last call.
void RouteAudioNotes();
void LogAudioNotes();

}  // namespace engine
