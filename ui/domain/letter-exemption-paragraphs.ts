/**
 * The letter wording for each built-in exemption (the `exemptionParagraphs`
 * of the letter-template pack). Draft wording pending legal review.
 */

export interface ExemptionParagraph {
  ref: string;
  citation: string;
  body: string;
}

const p = (letter: string, citation: string, body: string): ExemptionParagraph => ({
  ref: `exemption-87-2-${letter}`,
  citation,
  body,
});

export const EXEMPTION_PARAGRAPHS: readonly ExemptionParagraph[] = [
  p(
    'a',
    'POL §87(2)(a)',
    'The withheld material is specifically exempted from disclosure by state or federal statute, pursuant to Public Officers Law §87(2)(a).',
  ),
  p(
    'b',
    'POL §87(2)(b); §89(2)',
    'The withheld material, if disclosed, would constitute an unwarranted invasion of personal privacy, pursuant to Public Officers Law §87(2)(b) and §89(2). Identifying and personal details have been redacted where their disclosure would not serve a legitimate public interest.',
  ),
  p(
    'c',
    'POL §87(2)(c)',
    'The withheld material, if disclosed, would impair present or imminent contract awards or collective bargaining negotiations, pursuant to Public Officers Law §87(2)(c).',
  ),
  p(
    'd',
    'POL §87(2)(d)',
    'The withheld material consists of trade secrets or information that, if disclosed, would cause substantial injury to the competitive position of the commercial enterprise that submitted it, pursuant to Public Officers Law §87(2)(d).',
  ),
  p(
    'e',
    'POL §87(2)(e)(i)–(iv)',
    'The withheld material was compiled for law enforcement purposes and, if disclosed, would interfere with an investigation or judicial proceeding, deprive a person of a fair trial, identify a confidential source or confidential information, or reveal non-routine criminal investigative techniques or procedures, pursuant to Public Officers Law §87(2)(e).',
  ),
  p(
    'f',
    'POL §87(2)(f)',
    'The withheld material, if disclosed, could endanger the life or safety of a person, pursuant to Public Officers Law §87(2)(f).',
  ),
  p(
    'g',
    'POL §87(2)(g)',
    'The withheld material consists of inter-agency or intra-agency materials that are not statistical or factual tabulations or data, instructions to staff that affect the public, final agency policy or determinations, or external audits, pursuant to Public Officers Law §87(2)(g). Any statistical, factual, or final portions have been disclosed.',
  ),
  p(
    'h',
    'POL §87(2)(h)',
    'The withheld material consists of examination questions or answers that are requested before the final administration of the examination, pursuant to Public Officers Law §87(2)(h).',
  ),
  p(
    'i',
    'POL §87(2)(i)',
    "The withheld material, if disclosed, would jeopardize the security of the agency's information technology assets or critical infrastructure, pursuant to Public Officers Law §87(2)(i).",
  ),
  p(
    'j',
    'POL §87(2)(j)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images produced by a traffic-control signal photo violation-monitoring system, pursuant to Public Officers Law §87(2)(j).',
  ),
  p(
    'k',
    'POL §87(2)(k)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images prepared under a traffic camera demonstration program, pursuant to Public Officers Law §87(2)(k).',
  ),
  p(
    'l',
    'POL §87(2)(l)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images produced by a bus rapid transit photo device, pursuant to Public Officers Law §87(2)(l).',
  ),
  p(
    'm',
    'POL §87(2)(m)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images produced by a school speed zone speed violation-monitoring system, pursuant to Public Officers Law §87(2)(m).',
  ),
  p(
    'n',
    'POL §87(2)(n)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images prepared under the applicable traffic camera program, pursuant to Public Officers Law §87(2)(n).',
  ),
  p(
    'o',
    'POL §87(2)(o)',
    'The withheld material consists of photographs, microphotographs, videotape, or other recorded images prepared under the applicable traffic camera program, pursuant to Public Officers Law §87(2)(o).',
  ),
  p(
    'p',
    'POL §87(2)(p)',
    'The withheld material consists of electronic toll collection data and images, pursuant to Public Officers Law §87(2)(p).',
  ),
];
