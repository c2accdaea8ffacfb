/*
 * Answers whether a component's class is one of a fixed set of engine classes that have no
 * per-frame work. The lookup goes by exact runtime type, not by inheritance, and depends on
 * nothing but the type passed in. The many includes are there because typeid needs the complete
 * definition of each class listed.
 */
#include "engine/FrameHooks.h"

#include "engine/render/BoxCollider.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <typeindex>
#include <unordered_set>

namespace engine::detail {

// The set is built on the first call and only read afterwards. A class derived from Button has its
// own type_info, so it gives false even if it adds no hook; that costs some empty calls but skips
// nothing. The opposite mistake is the harmful one: if a listed class gains an Update, LateUpdate
// or OnApplicationPause, it must leave this list or the new hook will not be called by the frame
// loop. Pass typeid of the dereferenced component, since typeid of a pointer names the pointer
// type and never matches.
bool WithoutFrameHooks(const std::type_info& type) {
    // Exactly these classes: a subclass may add an Update of its own.
    static const std::unordered_set<std::type_index> classes = {typeid(Transform),
                                                                typeid(RectTransform),
                                                                typeid(Image),
                                                                typeid(Text),
                                                                typeid(RawImage),
                                                                typeid(Canvas),
                                                                typeid(CanvasGroup),
                                                                typeid(ContentSizeFitter),
                                                                typeid(LayoutElement),
                                                                typeid(HorizontalLayoutGroup),
                                                                typeid(VerticalLayoutGroup),
                                                                typeid(GridLayoutGroup),
                                                                typeid(Mask),
                                                                typeid(RectMask2D),
                                                                typeid(Button),
                                                                typeid(Toggle),
                                                                typeid(InputField),
                                                                typeid(SpriteRenderer),
                                                                typeid(TextMesh),
                                                                typeid(ParticleSystemRenderer),
                                                                typeid(Camera),
                                                                typeid(BoxCollider),
                                                                typeid(BoxCollider2D)};
    // type_index wraps the type_info so that it can be hashed and compared as a key.
    return classes.count(std::type_index(type)) > 0;
}

} // namespace engine::detail
