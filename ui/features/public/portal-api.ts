/** The portal's backend operations and how their answers are read. */
import { isRecord, readJsonField } from '../../domain/json-value';
import { readIntakeFields, type IntakeField } from '../../domain/agency-fields';
import { readBranding, DEFAULT_BRANDING, type PortalBranding } from '../../domain/portal-branding';
import { callPublic, type Fetch, type PublicEndpoint } from './public-client';

export interface PortalConfig {
  branding: PortalBranding;
  intakeFields: IntakeField[];
  requesterStatusPageEnabled: boolean;
  libraryPublishingEnabled: boolean;
  tenantResolved: boolean;
}

export const FALLBACK_CONFIG: PortalConfig = {
  branding: DEFAULT_BRANDING,
  intakeFields: [],
  requesterStatusPageEnabled: false,
  libraryPublishingEnabled: false,
  tenantResolved: false,
};

export interface ReleaseFileLink {
  fileId: string;
  name: string;
  contentType: string | null;
  url: string;
  external: boolean;
}

export interface LibraryEntry {
  displayId: string;
  releasedAt: string | null;
  files: ReleaseFileLink[];
}

export interface LookupResult {
  found: boolean;
  displayId: string;
  status: string;
  initialResponseDue?: string;
  substantiveResponseDue?: string;
  appealWindowEnds?: string;
}

export function readPortalConfig(value: unknown): PortalConfig {
  if (!isRecord(value)) return FALLBACK_CONFIG;
  return {
    branding: readBranding(value.branding),
    intakeFields: readIntakeFields(value.intakeFields),
    requesterStatusPageEnabled: value.requesterStatusPageEnabled === true,
    libraryPublishingEnabled: value.libraryPublishingEnabled === true,
    tenantResolved: value.tenantResolved === true,
  };
}

export function readFileLinks(value: unknown): ReleaseFileLink[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((f): ReleaseFileLink[] => {
    if (!isRecord(f) || typeof f.fileId !== 'string' || typeof f.url !== 'string') return [];
    return [
      {
        fileId: f.fileId,
        name: typeof f.name === 'string' ? f.name : '',
        contentType: typeof f.contentType === 'string' ? f.contentType : null,
        url: f.url,
        external: f.external === true,
      },
    ];
  });
}

/** Throws on text that does not parse. */
function parsed(value: unknown): Record<string, unknown> {
  const doc = typeof value === 'string' ? (JSON.parse(value) as unknown) : value;
  if (!isRecord(doc)) throw new Error('unreadable answer');
  return doc;
}

export function readLibrary(value: unknown): LibraryEntry[] {
  const doc = parsed(value);
  const entries = Array.isArray(doc.entries) ? doc.entries : [];
  return entries.flatMap((e): LibraryEntry[] => {
    if (!isRecord(e) || typeof e.displayId !== 'string' || e.displayId === '') return [];
    return [
      {
        displayId: e.displayId,
        releasedAt: typeof e.releasedAt === 'string' ? e.releasedAt : null,
        files: readFileLinks(e.files),
      },
    ];
  });
}

export function readReleaseCheck(value: unknown): { ready: boolean; files: ReleaseFileLink[] } {
  const doc = parsed(value);
  const ready = doc.ready === true;
  return { ready, files: ready ? readFileLinks(doc.files) : [] };
}

export function readLookup(value: unknown): LookupResult {
  const v = isRecord(value) ? value : {};
  const date = (x: unknown) => (typeof x === 'string' && x !== '' ? x : undefined);
  return {
    found: v.found === true,
    displayId: typeof v.displayId === 'string' ? v.displayId : '',
    status: typeof v.status === 'string' ? v.status : '',
    initialResponseDue: date(v.initialResponseDue),
    substantiveResponseDue: date(v.substantiveResponseDue),
    appealWindowEnds: date(v.appealWindowEnds),
  };
}

/** Variables with `slug` only when known. */
function withSlug(slug: string | undefined, rest: Record<string, unknown> = {}) {
  return slug ? { slug, ...rest } : rest;
}

export interface SubmitInput {
  requesterName: string;
  requesterEmail?: string;
  requesterType?: string;
  sourceText: string;
  customFieldsJson?: string;
  captchaToken: string;
}

/** Arguments sent: the optional ones only when they carry something. */
export function submitVariables(slug: string | undefined, input: SubmitInput) {
  const vars: Record<string, unknown> = withSlug(slug, {
    requesterName: input.requesterName,
    sourceText: input.sourceText,
    captchaToken: input.captchaToken,
  });
  if (input.requesterEmail && input.requesterEmail.trim() !== '')
    vars.requesterEmail = input.requesterEmail.trim();
  if (input.requesterType) vars.requesterType = input.requesterType;
  if (input.customFieldsJson) vars.customFieldsJson = input.customFieldsJson;
  return vars;
}

export class PortalApi {
  constructor(
    private readonly endpoint: PublicEndpoint | null,
    private readonly fetchImpl?: Fetch,
  ) {}

  private call(field: string, query: string, vars: Record<string, unknown>) {
    return callPublic(this.endpoint, field, query, vars, this.fetchImpl);
  }

  async config(slug?: string): Promise<PortalConfig> {
    try {
      const value = await this.call(
        'getPublicPortalConfig',
        'query($slug:String){getPublicPortalConfig(slug:$slug){branding intakeFields requesterStatusPageEnabled libraryPublishingEnabled tenantResolved}}',
        withSlug(slug),
      );
      return readPortalConfig(value);
    } catch {
      return FALLBACK_CONFIG;
    }
  }

  async library(slug?: string): Promise<LibraryEntry[]> {
    const value = await this.call(
      'getPublicLibrary',
      'query($slug:String){getPublicLibrary(slug:$slug)}',
      withSlug(slug),
    );
    return readLibrary(value);
  }

  async submit(slug: string | undefined, input: SubmitInput): Promise<string> {
    const value = await this.call(
      'submitPublicRequest',
      'mutation($slug:String,$requesterName:String!,$requesterEmail:String,$requesterType:String,$sourceText:String!,$customFieldsJson:AWSJSON,$captchaToken:String!){submitPublicRequest(slug:$slug,requesterName:$requesterName,requesterEmail:$requesterEmail,requesterType:$requesterType,sourceText:$sourceText,customFieldsJson:$customFieldsJson,captchaToken:$captchaToken){displayId submittedAt}}',
      submitVariables(slug, input),
    );
    const id = isRecord(value) ? value.displayId : undefined;
    if (typeof id !== 'string' || id === '') throw new Error('submission failed');
    return id;
  }

  async lookup(slug: string | undefined, displayId: string, email: string) {
    const value = await this.call(
      'getPublicRequestStatus',
      'query($slug:String,$displayId:String!,$requesterEmail:String!){getPublicRequestStatus(slug:$slug,displayId:$displayId,requesterEmail:$requesterEmail){found displayId status initialResponseDue substantiveResponseDue appealWindowEnds}}',
      withSlug(slug, { displayId, requesterEmail: email }),
    );
    return readLookup(value);
  }

  async release(slug: string | undefined, displayId: string, email: string) {
    const value = await this.call(
      'getPublicReleaseDownload',
      'mutation($slug:String,$displayId:String!,$requesterEmail:String!){getPublicReleaseDownload(slug:$slug,displayId:$displayId,requesterEmail:$requesterEmail)}',
      withSlug(slug, { displayId, requesterEmail: email }),
    );
    return readReleaseCheck(readJsonField(value) ?? value);
  }
}
