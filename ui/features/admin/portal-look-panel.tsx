/** Public portal look: name, images, colors, wording and contact, with a live preview. */
import type { CSSProperties } from 'react';
import { Banner } from '../../shared/ui/banner';
import {
  DEFAULT_DEFLECTION_TEXT,
  DEFAULT_RIGHTS_STATEMENT,
  DEFAULT_AGENCY_NAME,
  cssUrl,
  monogram,
} from '../../domain/portal-branding';
import {
  BRANDING_IMAGE_TYPES,
  contrastFailures,
  DEFAULT_ACCENT_COLOR,
  DEFAULT_BRAND_COLOR,
  scrimColor,
  type PortalDraft,
} from './domain/branding';

export type PortalImageKind = 'portal-logo' | 'portal-header';

export function PortalLookPanel({
  draft,
  busy,
  onChange,
  onUpload,
}: {
  draft: PortalDraft;
  busy: boolean;
  onChange: (next: PortalDraft) => void;
  onUpload: (kind: PortalImageKind, file: File) => void;
}) {
  const set = (change: Partial<PortalDraft>) => onChange({ ...draft, ...change });
  const failures = contrastFailures(draft);
  const input = (
    key: keyof PortalDraft,
    label: string,
    max: number,
    extra: { placeholder?: string; type?: string } = {},
  ) => (
    <label className="field">
      <span className="field-label">{label}</span>
      <input
        maxLength={max}
        type={extra.type ?? 'text'}
        placeholder={extra.placeholder}
        value={draft[key]}
        onChange={(e) => set({ [key]: e.target.value })}
      />
    </label>
  );
  const area = (key: keyof PortalDraft, label: string, placeholder?: string) => (
    <label className="field">
      <span className="field-label">{label}</span>
      <textarea
        rows={3}
        maxLength={4000}
        placeholder={placeholder}
        value={draft[key]}
        onChange={(e) => set({ [key]: e.target.value })}
      />
    </label>
  );
  const fileInput = (kind: PortalImageKind, label: string) => (
    <label className="field">
      <span className="field-label">{label}</span>
      <input
        type="file"
        disabled={busy}
        accept={BRANDING_IMAGE_TYPES.join(',')}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = '';
          if (file) onUpload(kind, file);
        }}
      />
    </label>
  );

  const brand = draft.brandColor || DEFAULT_BRAND_COLOR;
  const name = draft.agencyName.trim() || DEFAULT_AGENCY_NAME;
  const header = draft.headerImageUrl.trim();
  const preview: CSSProperties = {
    background: header
      ? `linear-gradient(${scrimColor(brand)}dd, ${scrimColor(brand)}dd), ${cssUrl(header)} center / cover`
      : brand,
    color: '#fffdf8',
    padding: '1rem',
    borderRadius: '4px',
  };

  return (
    <>
      <p>
        Brand the public request portal — logo, colors, header image and the wording a requester
        sees. Colors only retint the portal; the deadline traffic-light colors never change. The
        colors must stay readable (clear contrast) — saving is blocked until they do.
      </p>
      {input('agencyName', 'Agency name (portal heading)', 200, {
        placeholder: DEFAULT_AGENCY_NAME,
      })}
      <fieldset>
        <legend>Logo / seal</legend>
        {draft.logoUrl ? (
          <p>
            <img src={draft.logoUrl} alt="Current portal logo" style={{ maxHeight: '4rem' }} />{' '}
            <button type="button" onClick={() => set({ logoUrl: '' })}>
              Remove logo
            </button>
          </p>
        ) : null}
        {fileInput('portal-logo', 'Upload portal logo')}
        {input('logoUrl', 'Portal logo image URL', 2048, {
          placeholder: 'Or paste the address of an image, https://…',
          type: 'url',
        })}
      </fieldset>
      <fieldset>
        <legend>Header / banner image</legend>
        {fileInput('portal-header', 'Upload portal header image')}
        {input('headerImageUrl', 'Portal header image URL', 2048, {
          placeholder: 'Or paste the address of an image, https://…',
          type: 'url',
        })}
      </fieldset>
      <div>
        <label className="field-row">
          Main color{' '}
          <input
            type="color"
            value={draft.brandColor || DEFAULT_BRAND_COLOR}
            onChange={(e) => set({ brandColor: e.target.value })}
          />
        </label>{' '}
        <label className="field-row">
          Accent color{' '}
          <input
            type="color"
            value={draft.accentColor || DEFAULT_ACCENT_COLOR}
            onChange={(e) => set({ accentColor: e.target.value })}
          />
        </label>{' '}
        <button type="button" onClick={() => set({ brandColor: '', accentColor: '' })}>
          Reset to default colors
        </button>
      </div>
      {failures.length > 0 ? (
        <Banner tone="over" title="These colors are hard to read">
          <ul>
            {failures.map((f) => (
              <li key={f.id}>
                {f.message} (currently {f.ratio.toFixed(2)}:1, needs {f.needs}:1)
              </li>
            ))}
          </ul>
        </Banner>
      ) : null}
      {area('introText', 'Intro text (optional)')}
      {area('rightsStatement', 'Rights statement', DEFAULT_RIGHTS_STATEMENT)}
      {area('deflectionText', '“Before you submit” text', DEFAULT_DEFLECTION_TEXT)}
      {area(
        'confirmationText',
        'Confirmation message (optional)',
        'We will respond within five business days.',
      )}
      <fieldset>
        <legend>Records-office contact (optional)</legend>
        <p>
          Add a phone, email, or website for your records office. The public portal turns each one
          you fill in into a clickable contact link (call, email, or visit) for requesters who get
          stuck. Leave any blank and no link shows for it.
        </p>
        {input('contactPhone', 'Records-office phone', 40, {
          placeholder: '(518) 555-0199',
          type: 'tel',
        })}
        {input('contactEmail', 'Records-office email', 254, {
          placeholder: 'records@millbrook.example',
          type: 'email',
        })}
        {input('contactUrl', 'Records-office website', 2048, {
          placeholder: 'https://millbrook.example/records',
          type: 'url',
        })}
      </fieldset>
      <section aria-label="Live preview">
        <h4>Live preview</h4>
        <div style={preview}>
          {!header ? (
            draft.logoUrl ? (
              <img src={draft.logoUrl} alt="" style={{ maxHeight: '3rem' }} />
            ) : (
              <span aria-hidden="true">{monogram(name)}</span>
            )
          ) : null}
          <p style={{ margin: 0 }}>Public records request</p>
          <p style={{ fontSize: '1.5rem', margin: '0.25rem 0' }}>{name}</p>
          <p style={{ margin: 0 }}>{draft.rightsStatement.trim() || DEFAULT_RIGHTS_STATEMENT}</p>
          <p>
            <span
              aria-hidden="true"
              style={{
                display: 'inline-block',
                background: brand,
                color: '#ffffff',
                border: '1px solid #fffdf8',
                padding: '0.25rem 0.75rem',
              }}
            >
              Submit request
            </span>
          </p>
        </div>
      </section>
    </>
  );
}
