#pragma once
// The software graphics rows of the component order: the surface factory, the pixel
// operations, the picture decoder, the text surfaces and the CG manager.
class IDecodeCG2;
class ISurfaceFactory;
class IGraph;

namespace cgmanager {
class CCGManager;
}
namespace textsurface {
class CTextSurfaces;
}
namespace parts::sprites {
class IGlyphSource;
}

namespace assembly {

void InstallGraphicsEngines();

// The program's CG manager, owned by its row from creation to destruction and bound to
// its script library meanwhile; null while there is none.
cgmanager::CCGManager* CGManager();

// The program's picture decoder, surface factory and software graph, each owned by its row
// from creation to destruction (uncounted for the caller); null while there is none.
IDecodeCG2* ImageDecoder();
ISurfaceFactory* SurfaceFactory();
IGraph* SoftwareGraph();

// The program's text surfaces (character cache and current text style), owned by their row
// from creation to destruction and bound to their script library meanwhile, and the glyph
// source over them that text sprites and controls draw with (made and gone with them);
// null while there are none.
textsurface::CTextSurfaces* TextSurfaces();
parts::sprites::IGlyphSource* TextGlyphs();

}  // namespace assembly
