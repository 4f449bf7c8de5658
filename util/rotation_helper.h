#pragma once
// Angles and Euler rotations of scene objects, in degrees unless a name says
// radians. Three conventions meet here:
//   2D counter-clockwise: 0 along +y, 90 along -x, 180 along -y, 270 along +x;
//   2D clockwise:         0 along +y, 90 along +x;
//   yaw:                  about world y, turning +z towards a direction in x-z (+x is 90).
// Operations on transforms do nothing for a null transform. Main thread only.
#include "engine/core/math/math.h"
#include "util/rotate_axis.h"

namespace engine {
class Transform;
}

class RotationHelper {
public:
    static float Deg2Rad(float degree) { return degree * 0.017453292f; }
    static float Rad2Deg(float angel) { return angel * 57.29578f; }
    /// +360 below 0, -360 above 360, once: 800 gives 440.
    static float Get360Degree(float degree);
    /// A turn of more than half a circle becomes the shorter turn the other
    /// way (moved by 360 towards zero): 270 gives -90; 180 stays.
    static float getNearRotation(float RotationDegree);
    /// The angle of `Dir` from +y, counter-clockwise (or clockwise with
    /// `IsClockRound`): (1, 0) is 270 counter-clockwise and 90 clockwise. A
    /// zero vector gives 0.
    static float getDegreeFromZero(engine::Vector2 Dir, bool IsClockRound);
    /// The counter-clockwise turn from one direction to the other, in
    /// (-360, 360), not normalised.
    static float getFaceToRotation(engine::Vector2 StartDir, engine::Vector2 EndDir);
    /// The clockwise angle from `from` to `to`, in [0, 360).
    static float VectorAngle_360(engine::Vector2 from, engine::Vector2 to);
    /// The same turn signed: positive clockwise, negative counter-clockwise, in [-180, 180].
    static float VectorAngle_180_m180(engine::Vector2 from, engine::Vector2 to);
    /// `StartDir` rotated counter-clockwise by `tAngel` about z.
    static engine::Vector2 RotateVec2(engine::Vector2 StartDir, float tAngel);
    /// One step of turning towards a point: the world rotation becomes the
    /// spherical blend, at `LerpRate` (clamped to [0, 1]), from the current
    /// one to the rotation looking from the object to `lookPos` with world up.
    /// A point at the object's own position leaves it as it is.
    static void LerpRotateTo(engine::Transform* rotateOBJ, engine::Vector3 lookPos, float LerpRate);
    /// Local Euler z becomes `tAngel`; x and y are kept.
    static void SetRotation(engine::Transform* tra, float tAngel);
    /// The local Euler angle about `axis`; 0 for a value outside the enumeration.
    static float GetlocalEulerAnglesByAxis(rotateAxis axis, engine::Transform* tra);
    /// Sets the local rotation about one axis. z and y write the Euler angle
    /// (zeroing the other two with `clearOld`); x turns the object about its
    /// own local x axis by `tAngel` minus its current Euler x, ignoring
    /// `clearOld`. Other values do nothing.
    static void SetRotationByAxis(rotateAxis axis, engine::Transform* tra, float tAngel, bool clearOld);
    static void SetRotationX(engine::Transform* tra, float tAngel, bool clearOld) {
        SetRotationByAxis(rotateAxis::x, tra, tAngel, clearOld);
    }
    static void SetRotationY(engine::Transform* tra, float tAngel, bool clearOld) {
        SetRotationByAxis(rotateAxis::y, tra, tAngel, clearOld);
    }
    static void SetRotationZ(engine::Transform* tra, float tAngel, bool clearOld) {
        SetRotationByAxis(rotateAxis::z, tra, tAngel, clearOld);
    }
    /// The two components of `pos` in the plane of `axis` (any other value counts as z).
    static engine::Vector2 Get2DVecByAxis(rotateAxis axis, engine::Vector3 pos);
    /// `pos` with `xzDir.x` added to the plane's first component and
    /// `xzDir.y` to its second; unchanged for a value outside the enumeration.
    static engine::Vector3 Add2dDirByRotateAxis(rotateAxis axis, engine::Vector3 pos, engine::Vector2 xzDir);
    /// A vector whose component along `axis` is `pos`'s and whose plane
    /// components are `setPos`.
    static engine::Vector3 Set2dPosByRotateAxis(rotateAxis axis, engine::Vector3 pos, engine::Vector2 setPos);
};
