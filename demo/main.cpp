// The show's entry point.
#include "demo/demo.h"
#include "platform/process_start.h"

namespace {
tavro::Demo demo;
}

int main(int, char** argv)
{
    platform::useHugePagesForLargeBlocks(argv);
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
    demo.cleanup();
    return 0;
}
