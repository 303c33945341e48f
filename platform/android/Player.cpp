/*
 * Reads the activity through JavaClass; a non-object value becomes a null handle.
 */
#include "platform/android/Player.h"

#include "platform/android/JavaClass.h"

namespace android {

JavaObject Player::CurrentActivity() {
    return JavaClass(CLASS_NAME).GetStatic(CURRENT_ACTIVITY).AsObject();
}

}  // namespace android
