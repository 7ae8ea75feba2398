/**
 * What `inviteUser` answered, and the notice the Users section shows for it.
 */

export interface InviteReply {
  alreadyMember: boolean;
  canResend: boolean;
  status: string | null;
  emailSent: boolean | null;
}

/** Reads the reply (JSON text or an already parsed object); unusable parts count as absent. */
export function readInviteReply(raw: unknown): InviteReply {
  let value: unknown = raw;
  if (typeof raw === 'string') {
    try {
      value = JSON.parse(raw);
    } catch {
      value = null;
    }
  }
  const record =
    typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  return {
    alreadyMember: record.alreadyMember === true,
    canResend: record.canResend === true,
    status: typeof record.status === 'string' ? record.status : null,
    emailSent: typeof record.emailSent === 'boolean' ? record.emailSent : null,
  };
}

export function inviteNotice(email: string, reply: InviteReply): string {
  if (reply.alreadyMember && reply.canResend) {
    return `${email} already has a pending invitation — use "Resend invite" in the table below to re-send the temporary password.`;
  }
  if (reply.alreadyMember) {
    return `${email} is already a member (${reply.status ?? 'active'}). No new invitation sent.`;
  }
  if (reply.emailSent === false) {
    return `${email} already had an account — membership added; they sign in with their existing password.`;
  }
  return `Invited ${email} — Cognito emailed a temporary password (valid 7 days). They appear as "invited" until first sign-in.`;
}

export function resendNotice(email: string): string {
  return `Re-sent the temporary password to ${email} — valid 7 days from now.`;
}
