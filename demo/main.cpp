// The show's entry point.
#include "audio/audio_thread.h"
#include "demo/content_paths.h"
#include "demo/demo.h"
#include "demo/demo_fatal_sites.h"
#include "platform/content_folder.h"
#include "platform/platform.h"
#include "platform/process_start.h"

namespace {
tavro::Demo demo;
}

int main(int, char** argv)
{
    platform::useHugePagesForLargeBlocks(argv);
    // A second double-click during a slow start: the first show comes to the
    // front, this one ends.
    if (!platform::becomeOnlyInstance(demo.applicationName.c_str()))
        return 0;
    // Before anything reads the content (the font bake below does, on its
    // own thread) and before the display is touched.
    if (platform::useContentFolder(tavro::kScenePath) == platform::ContentFolder::Missing)
        tavro::fatalError(tavro::fatal_sites::kContentMissing);
    // The credits' atlas bakes on the second core while the window, the
    // device and the scene are made; the credits need it only at 1 s.
    demo.sceneData.startFontBake();
    demo.init();
    demo.startupTimings.mark("window and device");
    demo.importScene();
    demo.keepResponsive();
    demo.startupTimings.mark("import");
    demo.setupDemo();
    demo.running = true;
    demo.run();
    // The sound's device belongs to the window: it stops before the window
    // goes.
    audio::stopAudioThread();
    demo.cleanup();
    return 0;
}
