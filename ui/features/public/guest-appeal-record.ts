/**
 * The outside appeals officer's page: the device secret that binds a link to
 * one browser, the appeal record as the backend returns it, and the checks
 * before a determination is sent. Pure apart from the cookie and storage
 * helpers, which take their document and storage as arguments.
 */

export const DEVICE_COOKIE = 'tavrimo_guest_device';
export const SESSION_KEY = 'tavrimo.guest.token';

export const CONTESTED_LABELS: Readonly<Record<string, string>> = {
  denial: 'Denial',
  fees: 'Fees',
  adequacy_of_search: 'Adequacy of search',
  format: 'Format',
};
export const FILE_DECISION_LABELS: Readonly<Record<string, string>> = {
  cleared: 'Released (cleared)',
  redacted: 'Released (redacted)',
  withheld: 'Withheld',
  discarded: 'Discarded (no content)',
  // The original of a blacked-out file: the redacted copy is what went out.
  locked_internal: 'Original kept back (blacked-out copy released)',
};
export const DETERMINATION_LABELS: Readonly<Record<string, string>> = {
  affirmed: 'Denial kept',
  reversed: 'Overturned — records released',
  partial: 'Some records released',
};

/** A label, or the stored value when unknown. */
export function labelOf(labels: Readonly<Record<string, string>>, value: string | null): string {
  if (value === null) return '';
  return labels[value] ?? value;
}

/** 32 random bytes as unpadded base64url (43 characters). */
export function newDeviceSecret(random: (bytes: Uint8Array) => void): string {
  const bytes = new Uint8Array(32);
  random(bytes);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** The device secret from `cookie` text, or null. */
export function deviceSecretFromCookie(cookie: string): string | null {
  for (const part of cookie.split(';')) {
    const [name, ...rest] = part.trim().split('=');
    if (name === DEVICE_COOKIE) {
      const value = rest.join('=');
      return /^[A-Za-z0-9_-]{43}$/.test(value) ? value : null;
    }
  }
  return null;
}

/** The cookie that keeps a device secret for 30 days on the guest path. */
export function deviceCookie(secret: string): string {
  return `${DEVICE_COOKIE}=${secret}; Path=/app/guest; Max-Age=2592000; SameSite=Strict; Secure`;
}

export interface GuestAppeal {
  id: string;
  requestId: string;
  contested: string | null;
  receivedAt: string | null;
  appellant: string | null;
  basisText: string | null;
  status: string | null;
  determinationKind: string | null;
  determinationReason: string | null;
  determinedAt: string | null;
}

export interface GuestRequest {
  id: string;
  displayId: string | null;
  requesterName: string | null;
  sourceText: string | null;
  arrivalAt: string | null;
  status: string | null;
}

export interface GuestFile {
  id: string;
  name: string;
  state: string | null;
  exemptions: string[];
  decidedBy: string | null;
  decidedAt: string | null;
  releasable: boolean;
}

export interface GuestRecord {
  appeal: GuestAppeal;
  request: GuestRequest | null;
  files: GuestFile[];
}

type Doc = Record<string, unknown>;

function obj(value: unknown): Doc | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Doc)
    : null;
}
function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}
function id(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Parses a `magicLinkGuest` reply: JSON text of an object, else "request failed". */
export function parseGuestReply(data: unknown): Doc {
  if (typeof data !== 'string') throw new Error('request failed');
  let doc: unknown;
  try {
    doc = JSON.parse(data);
  } catch {
    throw new Error('request failed');
  }
  const reply = obj(doc);
  if (!reply) throw new Error('request failed');
  return reply;
}

/** The appeal record of a `getAppeal` reply. */
export function guestRecord(reply: Doc): GuestRecord | null {
  const a = obj(reply.appeal);
  if (!a) return null;
  const r = obj(reply.request);
  const files = Array.isArray(reply.files) ? reply.files : [];
  return {
    appeal: {
      id: id(a.id),
      requestId: id(a.requestId),
      contested: text(a.contested),
      receivedAt: text(a.receivedAt),
      appellant: text(a.appellant),
      basisText: text(a.basisText),
      status: text(a.status),
      determinationKind: text(a.determinationKind),
      determinationReason: text(a.determinationReason),
      determinedAt: text(a.determinedAt),
    },
    request: r
      ? {
          id: id(r.id),
          displayId: text(r.displayId),
          requesterName: text(r.requesterName),
          sourceText: text(r.sourceText),
          arrivalAt: text(r.arrivalAt),
          status: text(r.status),
        }
      : null,
    files: files
      .map(obj)
      .filter((f): f is Doc => f !== null)
      .map((f) => ({
        id: id(f.id),
        name: id(f.name),
        state: text(f.state),
        exemptions: Array.isArray(f.exemptions)
          ? f.exemptions.filter((e): e is string => typeof e === 'string')
          : [],
        decidedBy: text(f.decidedBy),
        decidedAt: text(f.decidedAt),
        releasable: f.releasable === true,
      })),
  };
}

/** The files with a decision, as the record table lists them. */
export function decidedFiles(files: readonly GuestFile[]): GuestFile[] {
  return files.filter((f) => f.state !== null && f.state !== 'internal_pending_review');
}

export interface DecisionForm {
  kind: string;
  reason: string;
  date: string;
}

/** The first problem with a decision form, or null. */
export function decisionProblem(form: DecisionForm): string | null {
  if (!form.kind) return 'Choose your decision first.';
  if (!form.reason.trim()) return 'The law requires you to explain your decision in writing.';
  if (!/^\d{4}-\d{2}-\d{2}$/.test(form.date)) return 'A decision date is required.';
  return null;
}
