/** The user-pool calls behind two-factor enrollment. */
import {
  fetchMFAPreference,
  getCurrentUser,
  setUpTOTP,
  updateMFAPreference,
  verifyTOTPSetup,
} from 'aws-amplify/auth';
import type { TotpOps } from './mfa-enrollment-page';
import { singleFlight } from './single-flight';

export const amplifyTotpOps: TotpOps = {
  associate: singleFlight(async () => (await setUpTOTP()).sharedSecret),
  userName: async () => (await getCurrentUser()).username,
  verify: async (code) => verifyTOTPSetup({ code }),
  setPreferred: async () => updateMFAPreference({ totp: 'PREFERRED' }),
};

/** The user's enabled multi-factor methods (GetUser). */
export async function enabledMfaMethods(): Promise<string[]> {
  const pref = await fetchMFAPreference();
  return [...(pref.enabled ?? [])];
}
