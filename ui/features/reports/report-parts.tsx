/** Pieces the scorecard and the board packet both draw. */
import type { ReactNode } from 'react';
import type { CountedKey } from '../../domain/reports/scorecard';

export function Headline({
  title,
  value,
  unit,
  note,
  spoken,
  over = false,
  tip,
}: {
  title: string;
  value: string;
  unit?: string;
  note?: ReactNode;
  /** Read out instead of the value (for "—"). */
  spoken?: string;
  over?: boolean;
  tip?: ReactNode;
}) {
  return (
    <div className={`report-headline${over ? ' is-over' : ''}`}>
      <span className="report-headline-title">
        {title}
        {tip ? <> {tip}</> : null}
      </span>
      <span className="report-headline-value mono">
        {spoken ? (
          <>
            <span aria-hidden="true">{value}</span>
            <span className="visually-hidden">{spoken}</span>
          </>
        ) : (
          value
        )}
        {unit ? <span className="report-headline-unit"> {unit}</span> : null}
      </span>
      {note ? <span className="report-headline-note">{note}</span> : null}
    </div>
  );
}

export function SummaryRow({
  label,
  value,
  over = false,
  pill,
}: {
  label: string;
  value: ReactNode;
  over?: boolean;
  pill?: string;
}) {
  return (
    <div className={`report-row${over ? ' is-over' : ''}`}>
      <dt>{label}</dt>
      <dd className="mono">
        {value}
        {pill ? <span className="pill pill-over pill-sm">{pill}</span> : null}
      </dd>
    </div>
  );
}

export function ExemptionTable({ mix }: { mix: readonly CountedKey[] }) {
  if (mix.length === 0)
    return <p className="report-empty">No exemptions cited — nothing withheld.</p>;
  return (
    <table className="report-table">
      <thead>
        <tr>
          <th scope="col">Reason (law section)</th>
          <th scope="col">Times invoked</th>
        </tr>
      </thead>
      <tbody>
        {mix.map((row) => (
          <tr key={row.key}>
            <td className="mono">{row.key}</td>
            <td className="mono">{row.count}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** A two-column table of labelled counts. */
export function CountTable({
  head,
  rows,
}: {
  head: string;
  rows: readonly { key: string; label: string; count: number }[];
}) {
  return (
    <table className="report-table">
      <thead>
        <tr>
          <th scope="col">{head}</th>
          <th scope="col">Count</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.key}>
            <td>{row.label}</td>
            <td className="mono">{row.count}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
