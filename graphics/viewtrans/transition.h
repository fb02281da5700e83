#pragma once
// The transition engine: captures the old and the new picture into two render textures
// and draws the chosen effect between them at the progress the caller sets. It has no
// clock of its own.
#include <memory>

#include "contracts/graphics/view_transition.h"
#include "foundation/common/ref_forms.h"
#include "graphics/viewtrans/effect.h"

namespace viewtrans {

class CTransition : public common::CPlainRefCount<IViewTransitionD3D9> {
public:
  CTransition() = default;
  ~CTransition() override;
  CTransition(const CTransition&) = delete;
  CTransition& operator=(const CTransition&) = delete;

  bool Prepare(ITransitionDevice* device, int width, int height, int option) override;
  bool Start(int type) override;
  bool End() override;
  bool BeginSource(ITransitionDevice* device) override;
  bool EndSource() override;
  bool BeginDestination(ITransitionDevice* device) override;
  bool EndDestination() override;
  bool Draw(ITransitionDevice* device) override;
  bool IsStarted() override { return m_started; }
  void SetProgress(float progress) override { m_progress = progress; }

  const CTransitionType* GetEffect() const { return m_effect.get(); }

private:
  static bool BeginTexture(IRenderTexture* texture, ITransitionDevice* device);
  void ReleaseTextures();

  bool m_prepared = false;
  int m_option = 0;
  IRenderTexture* m_source = nullptr;
  IRenderTexture* m_destination = nullptr;
  bool m_started = false;
  std::unique_ptr<CTransitionType> m_effect;
  float m_progress = 0;
  int m_width = 0;
  int m_height = 0;
  ITransitionDevice* m_device = nullptr;  // the first one prepared with
};

// A new idle transition with one reference.
IViewTransitionD3D9* CreateViewTransition();

}  // namespace viewtrans
