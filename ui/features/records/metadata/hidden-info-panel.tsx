/**
 * What a file carries that a reader cannot see, grouped and marked by risk,
 * with a remove/keep choice for the items the reviewer may keep.
 */
import { InfoTip } from '../../../shared/ui/info-tip';
import type { Decision, Decisions } from './metadata-surface';
import type { MetadataField, MetadataSurface } from './metadata-types';

const GROUP_TITLES: Record<string, string> = {
  'image-exif': 'Image EXIF',
  'image-gps': 'Image GPS / location',
  'image-thumbnail': 'Embedded thumbnail (hidden image copy)',
  'image-xmp': 'Image XMP',
  'image-iptc': 'Image IPTC',
  'image-text': 'Image text chunks',
  'pdf-docinfo': 'PDF document properties',
  'pdf-xmp': 'PDF XMP metadata',
  'office-core': 'Document properties (core)',
  'office-app': 'Document properties (application)',
  'office-tracked-change': 'Tracked changes (hidden content)',
  'office-comment': 'Comments (hidden content)',
  'email-header': 'Email headers',
};

export interface HiddenInfoPanelProps {
  surface: MetadataSurface;
  decisions: Decisions;
  onChange: (decisions: Decisions) => void;
  readOnly?: boolean;
}

function groups(fields: readonly MetadataField[]): [string, MetadataField[]][] {
  const out = new Map<string, MetadataField[]>();
  for (const f of fields) out.set(f.group, [...(out.get(f.group) ?? []), f]);
  return [...out];
}

export function HiddenInfoPanel({ surface, decisions, onChange, readOnly }: HiddenInfoPanelProps) {
  if (surface.fields.length === 0) {
    return (
      <p className="hidden-info-none">
        No hidden info was found in this file. The blacked-out copy won&apos;t carry any hidden info
        either.
      </p>
    );
  }
  const n = surface.fields.length;
  const summary = [
    ...(surface.hasGps ? ['GPS / location present'] : []),
    ...(surface.hasHidden ? ['hidden content present'] : []),
    `${n} ${n === 1 ? 'field' : 'fields'}`,
  ].join(' · ');
  const choose = (id: string, decision: Decision) => onChange({ ...decisions, [id]: decision });
  return (
    <details className="hidden-info" open>
      <summary>
        <strong>Hidden info in this file</strong>
      </summary>
      <div className="hidden-info-head">
        <InfoTip label="About hidden info">
          Files can carry hidden info you can&apos;t see, like the author, edit history, comments,
          or where a photo was taken (GPS). We also remove hidden info like author and GPS when we
          make the blacked-out copy.
        </InfoTip>
        <span className="hidden-info-summary">{summary}</span>
        {surface.hasGps && <span className="pill pill-over">Location info</span>}
        {surface.hasHidden && <span className="pill pill-over">Hidden content</span>}
      </div>
      <p>Each item below is removed by default. Only keep an item if you mean to release it.</p>
      {groups(surface.fields).map(([group, fields]) => (
        <section key={group} aria-label={GROUP_TITLES[group] ?? group}>
          <h4>{GROUP_TITLES[group] ?? group}</h4>
          <ul className="hidden-info-list">
            {fields.map((f) => {
              const danger = f.risk === 'gps' || f.risk === 'hidden';
              return (
                <li key={f.id} className={danger ? 'hidden-info-danger' : undefined}>
                  <span>
                    {f.label}
                    {f.value !== undefined ? `: ${f.value}` : ''}
                    {f.risk === 'gps' ? ' (location)' : f.risk === 'hidden' ? ' (hidden)' : ''}
                  </span>
                  {f.forcedStrip ? (
                    <span className="pill pill-sm">Removed</span>
                  ) : (
                    <span role="radiogroup" aria-label={`${f.label}: remove or keep`}>
                      {(['strip', 'keep'] as const).map((d) => (
                        <label key={d}>
                          <input
                            type="radio"
                            name={`hidden-${f.id}`}
                            checked={(decisions[f.id] ?? 'strip') === d}
                            disabled={readOnly}
                            onChange={() => choose(f.id, d)}
                          />
                          {d === 'strip' ? 'Remove' : 'Keep'}
                        </label>
                      ))}
                    </span>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </details>
  );
}
