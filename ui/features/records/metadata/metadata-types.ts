/** What the hidden-information readers report about one file. */
export type Risk = 'gps' | 'hidden' | 'identity' | 'info';

export type SurfaceKind = 'image' | 'pdf' | 'office' | 'email' | 'unknown';

export interface MetadataField {
  /** Unique within the surface. */
  id: string;
  group: string;
  label: string;
  value?: string;
  risk: Risk;
  /** Always removed from the copy; the reviewer cannot keep it. */
  forcedStrip: boolean;
}

export interface MetadataSurface {
  kind: SurfaceKind;
  fields: MetadataField[];
  hasGps: boolean;
  hasHidden: boolean;
}

export function emptySurface(kind: SurfaceKind): MetadataSurface {
  return { kind, fields: [], hasGps: false, hasHidden: false };
}

/** Text cut to `max` characters. */
export function cap(value: string, max: number): string {
  return value.length > max ? value.slice(0, max) : value;
}
