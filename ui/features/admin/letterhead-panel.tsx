/** Letterhead: the agency identity merged into letters, and its optional logo or seal. */
import type { BrandingImage, LetterheadDraft } from './domain/branding';
import { BRANDING_IMAGE_TYPES } from './domain/branding';

export function LetterheadPanel({
  letterhead,
  logo,
  busy,
  onChange,
  onUpload,
}: {
  letterhead: LetterheadDraft;
  logo: BrandingImage | null;
  busy: boolean;
  onChange: (change: {
    letterhead?: LetterheadDraft;
    letterheadLogo?: BrandingImage | null;
  }) => void;
  onUpload: (file: File) => void;
}) {
  const text = (key: keyof LetterheadDraft, value: string) =>
    onChange({ letterhead: { ...letterhead, [key]: value } });
  return (
    <>
      <p>
        Your agency identity, merged into outgoing letters and appeal decisions. Upload a logo or
        seal below to print it above the text.
      </p>
      <label className="field">
        <span className="field-label">Agency name</span>
        <input
          maxLength={200}
          placeholder="Village of Millbrook"
          value={letterhead.agencyName}
          onChange={(e) => text('agencyName', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">Address</span>
        <textarea
          rows={3}
          maxLength={1000}
          placeholder={'1 Main Street\nMillbrook, NY 12545'}
          value={letterhead.address}
          onChange={(e) => text('address', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">Footer</span>
        <input
          maxLength={300}
          placeholder="Records Access Officer · (518) 555-0199 · records@millbrook.example"
          value={letterhead.footer}
          onChange={(e) => text('footer', e.target.value)}
        />
      </label>
      <fieldset disabled={busy}>
        <legend>Logo / seal (optional)</legend>
        <p>
          PNG, JPEG, WebP, GIF or SVG, up to 5 MB. Prints above the agency name on letters and
          appeal decisions.
        </p>
        {logo ? (
          <p>
            <img src={logo.url} alt="Current letterhead logo" style={{ maxHeight: '4rem' }} />{' '}
            <button type="button" onClick={() => onChange({ letterheadLogo: null })}>
              Remove logo
            </button>
          </p>
        ) : null}
        <label className="field">
          <span className="field-label">Upload letterhead logo</span>
          <input
            type="file"
            accept={BRANDING_IMAGE_TYPES.join(',')}
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) onUpload(file);
            }}
          />
        </label>
      </fieldset>
    </>
  );
}
