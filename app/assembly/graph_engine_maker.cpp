/*
 * Sets the maker that turns the shell's window and view parameters into a GL graphics engine, with
 * option lookup and message boxes supplied as callbacks.
 */
#include "app/assembly/graph_engine_maker.h"

#include "graphics/glrenderer/graph_engine.h"
#include "services/present/surface_updater.h"
#include "services/usernotice/message_boxes.h"

namespace assembly {

void InstallGraphEngine()
{
  korv40::SetGraphEngineMaker(
      [](const korv40::GraphEngineParams& p) -> IGraphEngine* {
        glrenderer::GraphEngineSettings s;
        s.viewWidth = p.viewWidth;
        s.viewHeight = p.viewHeight;
        s.backBufferWidth = p.windowWidth;
        s.backBufferHeight = p.windowHeight;
        s.window = static_cast<platform::window::Window*>(p.window);
        // Without options the callback stays empty. With them it captures the raw pointer, so the
        // options must outlive its use.
        if (IDXOption* options = p.options) {
          s.getOption = [options](int option, int* value) { return options->Get(option, value); };
        }
        s.showMessage = [](const std::string& text) { usernotice::ShowMessageBox(text); };
        s.debug = p.debug;
        // The caller receives the raw pointer to a new engine.
        return new glrenderer::CGraphEngine(std::move(s));
      },
      true);
}

}  // namespace assembly
