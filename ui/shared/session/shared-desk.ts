/**
 * Actions on a shared front-desk computer that decide what the public receives must be
 * confirmed by the person at the keyboard as the signed-in user. A device counts as shared
 * for the rest of a browser session once the session storage flag says so.
 */

export const SHARED_DEVICE_KEY = 'tavrimo.kioskShared';

export type GuardedAction =
  'file-clear' | 'file-withhold' | 'release-delivery' | 'appeal-determination';

export const GUARDED_PHRASES: Record<GuardedAction, string> = {
  'file-clear': 'clear this file for release',
  'file-withhold': 'withhold this file',
  'release-delivery': 'send this release',
  'appeal-determination': 'submit this determination',
};

export type ConfirmationReason = 'shared-profile-device';

export interface ConfirmationNeed {
  required: boolean;
  reasons: ConfirmationReason[];
}

/** The shared flag; storage that cannot be read means not shared. */
export function isSharedDevice(
  storage: () => Storage | null = () => window.sessionStorage,
): boolean {
  try {
    return storage()?.getItem(SHARED_DEVICE_KEY) === '1';
  } catch {
    return false;
  }
}

export function confirmationNeeded(
  action: GuardedAction | null,
  shared: boolean,
): ConfirmationNeed {
  return action && shared
    ? { required: true, reasons: ['shared-profile-device'] }
    : { required: false, reasons: [] };
}

/** The guarded action a review decision stands for; other decisions need no confirmation. */
export function actionForDisposition(to: string): GuardedAction | null {
  if (to === 'cleared') return 'file-clear';
  if (to === 'withheld') return 'file-withhold';
  return null;
}

export function confirmationLead(reasons: readonly ConfirmationReason[]): string {
  return reasons.includes('shared-profile-device')
    ? 'This is a shared front-desk device.'
    : 'Re-confirmation is required.';
}
