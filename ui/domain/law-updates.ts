/**
 * The Law updates summary: which statute-pack version an agency is pinned to
 * and which changes it has or has not received. The pin is informational;
 * the clock always computes with the built-in pack.
 */
import { builtInStatute } from './built-in-pack';
import type { ChangelogEntry, StatutePack } from './statute-pack';
import { compareVersions } from './semantic-version';

export interface ReceivedChange extends ChangelogEntry {
  isCurrentPin: boolean;
}

export interface LawUpdatesSummary {
  packId: string;
  jurisdiction: string;
  statuteName: string;
  statuteCitation: string;
  pinnedVersion: string;
  latestVersion: string;
  updateAvailable: boolean;
  pinnedVersionRecognized: boolean;
  received: ReceivedChange[];
  pending: ChangelogEntry[];
}

/** The tenant fields the summary reads. */
export interface TenantPackPin {
  statutePackId?: string | null;
  statutePackVersion?: string | null;
}

/**
 * Summarises the pack versions for an agency. Changelog entries are sorted
 * newest first; entries at or below the pinned version are received, newer
 * ones pending (both empty when the agency is pinned to another pack).
 * Throws "invalid statute-pack version: <json>" for a malformed version.
 */
export function lawUpdatesSummary(
  tenant: TenantPackPin | null | undefined,
  pack: StatutePack = builtInStatute(),
): LawUpdatesSummary {
  const pinnedVersion = tenant?.statutePackVersion || pack.version;
  const pinMatches = !tenant?.statutePackId || tenant.statutePackId === pack.id;
  const entries = [...pack.changelog].sort((a, b) => compareVersions(b.version, a.version));
  const latestVersion = entries[0]?.version ?? pack.version;
  const received: ReceivedChange[] = [];
  const pending: ChangelogEntry[] = [];
  if (pinMatches) {
    for (const entry of entries) {
      if (compareVersions(entry.version, pinnedVersion) <= 0) {
        received.push({ ...entry, isCurrentPin: entry.version === pinnedVersion });
      } else pending.push({ ...entry });
    }
  }
  return {
    packId: pack.id,
    jurisdiction: pack.jurisdiction,
    statuteName: pack.statute.name,
    statuteCitation: pack.statute.citation,
    pinnedVersion,
    latestVersion,
    updateAvailable: pinMatches && compareVersions(latestVersion, pinnedVersion) > 0,
    pinnedVersionRecognized: pinMatches && entries.some((e) => e.version === pinnedVersion),
    received,
    pending,
  };
}
