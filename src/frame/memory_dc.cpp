/*
 * Turns a DcFailure into a worded reason; a transfer's failure is first narrowed to one bitmap,
 * the destination before the source, and then worded as a single bitmap's is.
 */
#include "frame/memory_dc.h"

namespace zentil {

void reportDcFailure(const char* role, HGDIOBJ handle, DcFailure failure, HDC compatibleWith) {
  switch (failure) {
    case DcFailure::NotBitmap: return reportNotBitmap(role, handle);
    case DcFailure::Refused:
      return reportFailure("%s: %s cannot be selected: it is still selected into a device context",
                           currentCall(), role);
    default:
      // A null compatibleWith stands for the screen, so only a non-null handle of the wrong kind
      // is blamed here.
      if (compatibleWith && !isDeviceContextType(GetObjectType(compatibleWith))) {
        return reportNotDeviceContext("hdc", compatibleWith);
      }
      return reportFailure("%s: no memory device context could be made", currentCall());
  }
}

void reportTransferDcFailure(const TransferDcs& dcs, HGDIOBJ dest, HGDIOBJ src, const char* destRole,
                             const char* srcRole) {
  const bool destFailed = dcs.destFailed();
  reportDcFailure(destFailed ? destRole : srcRole, destFailed ? dest : src, dcs.failure());
}

}  // namespace zentil
